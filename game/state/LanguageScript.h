// The localised text table: one row per text id, read from the language CSV in one column.
//
// Every member is static. The first access to any member picks the column from the system
// language (Japanese: column 0, anything else: column 1) and loads the CSV resource. LoadCsv
// rebuilds the table for the current LanguageNo; setting LanguageNo alone does not reload.
// Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Travane {

class LanguageScript {
public:
    LanguageScript() = delete;

    static constexpr const char* CSV_PATH = "Framework/CSV/Language";
    static constexpr int SYSTEM_LANGUAGE_JP = 0;
    static constexpr int SYSTEM_LANGUAGE_NO_JP = 1;

    // The row of each text in the CSV, counted over its non-empty lines.
    enum class eDISPLAY_NO : int32_t {
        STAR_GET_TITLE = 0,
        STAR_GET_FIRST_PRIZE = 1,
        STAR_GET_THREE_MORE = 2,
        NO_THANK_YOU = 3,
        OPEN = 4,
        PROGRESS_COMPLETE = 5,
        ITEM_GET = 6,
        LOTTERY = 7,
        GET_STAR = 8,
        GET_PROGRESS = 9,
        COMPLETE = 10,
        LOCALPUSH_ONEDAY = 11,
        LOCALPUSH_TWODAY = 12,
        LOCALPUSH_THREEDAY = 13,
        LOCALPUSH_ONEWEEK = 14,
        ANDROID_LOCALPUSH_CHANNEL_NAME = 15,
        ANDROID_LOCALPUSH_DESCRIPTION = 16,
        COIN_UP = 17,
        ADS_FAILED = 18,
        REVIEW_MESSAGE = 19,
        LOADING_MESSAGE = 20,
        // Captions of the game's own screens.
        HUD_LEVEL = 21,
        BTN_SKINS = 22,
        BTN_SKIP = 23,
        BTN_RETRY = 24,
        BTN_NEXT = 25,
        CLEAR_TITLE = 26,
        CLEAR_PROGRESS = 27,
        CLEAR_BONUS = 28,
        FAILED_TITLE = 29,
        FAILED_CRASH = 30,
        FAILED_OFF_ROAD = 31,
        FAILED_LOOP = 32,
        FAILED_HINT = 33,
        ROULETTE_START = 34,
        ROULETTE_STOP = 35,
        ROULETTE_ONE_MORE = 36,
        BTN_BACK = 37,
        COLLECTION_TITLE = 38,
        HOUSE_HELP = 39,
        BTN_OK = 40,
        BTN_CANCEL = 41,
        ADS_QUIT = 42,
        ADS_CLOSE = 43,
        GACHA_SHORT = 44,
        GACHA_NEW_SKIN = 45,
        HINT_TAP = 46,
        HINT_HOLD = 47,
    };
    static constexpr int DISPLAY_NO_COUNT = 48;

    static int LanguageNo();
    static void SetLanguageNo(int value);
    static std::vector<std::string>& StrList();

    // The text of `e_disp` in the loaded column; "" (and an error log line) for an id without a row.
    static std::string GetStr(eDISPLAY_NO e_disp);
    // Reloads StrList from the CSV resource for the current LanguageNo.
    static void LoadCsv();

    // The texts of column `languageNo` of a CSV text, as LoadCsv reads them (lines end in LF, CRLF
    // or CR; empty lines are skipped; a line without the column is logged and gives no entry).
    static std::vector<std::string> ParseCsv(std::string_view text, int languageNo);

    // Tests only: forgets the table, so the next access runs the first use again. No game code calls it.
    static void ResetStatics();
};

} // namespace Travane
