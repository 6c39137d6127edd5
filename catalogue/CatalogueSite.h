#pragma once

namespace kw {

// The catalogue site's game-page base address until the settings name another: a placeholder
// on a reserved domain, so that an unconfigured search ends with "no connection" instead of
// asking some unrelated site.
inline constexpr const char* kDefaultCatalogueBaseUrl = "http://kardwerk.example/games/";

}  // namespace kw
