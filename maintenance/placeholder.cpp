// Placeholder so that the library has a source until the program's units land.
namespace { [[maybe_unused]] constexpr int kPlaceholder = 0; }
