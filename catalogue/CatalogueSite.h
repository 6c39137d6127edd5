#pragma once

#include <string>

namespace kw {

// The catalogue site's game-page base address until the settings name another: a placeholder
// on a reserved domain, so that an unconfigured search ends with "no connection" instead of
// asking some unrelated site.
inline constexpr const char* kDefaultCatalogueBaseUrl = "http://kardwerk.example/games/";

// Why a game-page base address cannot serve the ID search, as a message for the user (UTF-8);
// empty when it can: an http or https address with a host, to which the ID is appended.
std::string CatalogueSiteProblem(const std::string& baseUrl);

}  // namespace kw
