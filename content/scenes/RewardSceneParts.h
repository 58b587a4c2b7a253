// Shared pieces of the reward scenes' assembly: sprite and sound paths, and small UI builders.
#pragma once

#include <string>
#include <string_view>

#include "engine/core/Math.h"

namespace engine {
class World;
class GameObject;
class Text;
class AudioSource;
} // namespace engine

namespace content::reward {

// Sprites of the reward scenes (drawn under content/resources/UI/).
inline constexpr const char* SPRITE_PANEL = "UI/panel";
inline constexpr const char* SPRITE_BUTTON = "UI/button";
inline constexpr const char* SPRITE_BUTTON_AD = "UI/button_ad";
inline constexpr const char* SPRITE_BUTTON_BACK = "UI/button_back";
inline constexpr const char* SPRITE_CONGRA = "UI/congratulations";
inline constexpr const char* SPRITE_ROULETTE_WHEEL = "UI/roulette_wheel";
inline constexpr const char* SPRITE_ROULETTE_ARROW = "UI/roulette_arrow";
inline constexpr const char* SPRITE_ROULETTE_FRAME = "UI/roulette_frame";
inline constexpr const char* SPRITE_EFFECT = "UI/effect_rays";
inline constexpr const char* SPRITE_ITEM_CELL = "UI/item_cell";
inline constexpr const char* SPRITE_ITEM_SELECT = "UI/item_select";
inline constexpr const char* SPRITE_DEBUG = "UI/debug";
inline constexpr const char* SPRITE_CHECKMARK = "UI/checkmark";
inline constexpr const char* SPRITE_COIN = "Framework/Graphics/roulette_coin";
inline constexpr const char* SPRITE_STAR_TRUE = "Framework/Graphics/star_true";

// Sounds.
inline constexpr const char* SOUND_CLICK = "Sound/click";
inline constexpr const char* SOUND_TICK = "Sound/tick";
inline constexpr const char* SOUND_GACHA_SELECT = "Sound/gacha_select";
inline constexpr const char* SOUND_GACHA_GET = "Sound/gacha_get";
inline constexpr const char* SOUND_COIN = "Sound/coin";
inline constexpr const char* SOUND_COIN_END = "Sound/coin_end";
inline constexpr const char* SOUND_GRANT = "Sound/grant";
inline constexpr const char* SOUND_DENY = "Sound/deny";

// Template of one coin of the roulette's fly animation.
inline constexpr const char* PREFAB_ROULETTE_COIN = "RewardPrefab/ImgRouletteCoin";
// Template of one cell of the collection grid.
inline constexpr const char* PREFAB_ITEM_FRAME = "RewardPrefab/ImgItemFrame";

// Colours.
inline constexpr engine::Color COLOR_BACKGROUND{0.12f, 0.16f, 0.32f, 1.0f};
inline constexpr engine::Color COLOR_TEXT_DARK{0.15f, 0.15f, 0.2f, 1.0f};
inline constexpr engine::Color COLOR_GOLD{1.0f, 0.84f, 0.25f, 1.0f};
inline constexpr engine::Color COLOR_WARNING{1.0f, 0.45f, 0.38f, 1.0f};
inline constexpr engine::Color COLOR_DIM{0.0f, 0.0f, 0.0f, 0.55f};

// A full-screen background image named "ImgBackground".
void MakeBackground(engine::World& world, engine::GameObject* canvas);
// A text that takes the pointer (a text button).
engine::Text* MakeTextButton(engine::World& world, engine::GameObject* parent, std::string name,
                             engine::Vec2 pos, engine::Vec2 size, std::string text, int fontSize = 56);
// An audio source on the object with the clip at `clip`.
engine::AudioSource* AddSound(engine::GameObject* object, std::string_view clip);

// Parts of RegisterRewardScenes, one per scene.
void BuildProgressResultScene(engine::World& world);
void BuildStarRouletteScene(engine::World& world);
void BuildItemCollectionScene(engine::World& world);
void RegisterRewardTemplates(engine::World& world);

} // namespace content::reward
