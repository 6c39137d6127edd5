#pragma once

#include <memory>
#include <span>
#include <string_view>

#include "editing/KernelFilters.h"

namespace kw {

struct TaskControl;
class PictureHistory;

// What a filter asks before it runs.
enum class FilterParameter { None, Radius, SamplingBox };

// The value of a filter's parameter; a filter reads only the one it asks for.
struct FilterValue {
    float radius = 1.0f;
    int box = 3;
};

// One filter of the "Фильтры" menu, in menu order: its command-line name, action, caption.
struct FilterEntry {
    std::string_view name;
    std::string_view action;
    std::string_view caption;
    FilterParameter parameter;
    // The filter with its parameter set to the value.
    std::unique_ptr<KernelFilter> (*make)(const FilterValue& value);
};

std::span<const FilterEntry> FilterMenu();
// The entry with the command-line name, or nullptr.
const FilterEntry* FindFilter(std::string_view name);

// Filters Current and adds the result as one history entry. Returns false, changing nothing,
// when the picture has no pixels; Cancelled also changes nothing.
bool RunFilter(PictureHistory& engine, KernelFilter& filter, const TaskControl* control = nullptr);

}  // namespace kw
