// Build identification of the game, shown by tools.
namespace game {
const char* BuildName() {
    return "Fire Lane";
}
} // namespace game
