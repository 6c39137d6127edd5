/*
 * Lists the filters in menu order as a constant table. Each entry maps a command-line name, an
 * action and a caption to a factory that builds a KernelFilter from a FilterValue, reading only
 * the parameter the entry declares. FindFilter searches that table by name. RunFilter filters the
 * current picture into a fresh 24-bit bitmap and pushes it onto the history only when Apply
 * reports success.
 */
#include "editing/FilterCommands.h"

#include <algorithm>

#include "base/TaskControl.h"
#include "editing/PictureHistory.h"

namespace kw {
namespace {

// Used by entries whose parameter is None, so the value is never read.
template <FixedKernel Kernel>
std::unique_ptr<KernelFilter> Fixed(const FilterValue& /*value*/) {
    return std::make_unique<KernelFilter>(Kernel);
}

// Builds the Gaussian filter of the given kind and takes only the radius from the value.
template <GaussianKind Kind>
std::unique_ptr<KernelFilter> Gaussian(const FilterValue& value) {
    auto filter = std::make_unique<GaussianFilter>(Kind);
    filter->SetRadius(value.radius);
    return filter;
}

// Takes only the box from the value; the radius is left unread.
std::unique_ptr<KernelFilter> Mosaic(const FilterValue& value) {
    auto filter = std::make_unique<MosaicFilter>();
    filter->SetSamplingBox(value.box);
    return filter;
}

using P = FilterParameter;
using K = FixedKernel;

// FilterMenu returns this array unchanged, so its order is the menu order. FindFilter stops at the
// first matching name, so a repeated name would make any later entry unreachable by name.
constexpr FilterEntry kMenu[] = {
    {"blur", "ActionFilterBlur", "Blur", P::None, Fixed<K::Blur>},
    {"blur-more", "ActionFilterBlurMore", "Blur More", P::None, Fixed<K::BlurMore>},
    {"gaussian-blur", "ActionFilterGaussianBlur", "Gaussian Blur", P::Radius,
     Gaussian<GaussianKind::Blur>},
    {"sharpen", "ActionFilterSharpen", "Sharpen", P::None, Fixed<K::Sharpen>},
    {"sharpen-more", "ActionFilterSharpenMore", "Sharpen More", P::None, Fixed<K::SharpenMore>},
    {"unsharp-mask", "ActionFilterUnsharpMask", "Unsharp Mask", P::Radius,
     Gaussian<GaussianKind::UnsharpMask>},
    {"smooth", "ActionFilterSmooth", "Smooth", P::None, Fixed<K::Smooth>},
    {"smooth-circle", "ActionFilterSmoothCircle", "Smooth Circle", P::None, Fixed<K::SmoothCircle>},
    {"smooth-cone", "ActionFilterSmoothCone", "Smooth Cone", P::None, Fixed<K::SmoothCone>},
    {"smooth-pyramidal", "ActionFilterSmoothPyramidal", "Smooth Pyramidal", P::None,
     Fixed<K::SmoothPyramidal>},
    {"average", "ActionFilterAverage", "Average", P::None, Fixed<K::Average>},
    {"average-more", "ActionFilterAverageMore", "Average More", P::None, Fixed<K::AverageMore>},
    {"edge", "ActionFilterEdge", "Edge", P::None, Fixed<K::Edge>},
    {"high-pass", "ActionFilterHighPass", "High Pass", P::None, Fixed<K::HighPass>},
    {"low-pass", "ActionFilterLowPass", "Low Pass", P::None, Fixed<K::LowPass>},
    {"mosaic", "ActionFilterMosaic", "Mosaic", P::SamplingBox, Mosaic},
};

}  // namespace

std::span<const FilterEntry> FilterMenu() {
    return kMenu;
}

const FilterEntry* FindFilter(std::string_view name) {
    const auto it = std::find_if(std::begin(kMenu), std::end(kMenu),
                                 [name](const FilterEntry& e) { return e.name == name; });
    // A linear scan: an unknown name, or an empty one that matches no entry, yields nullptr.
    return it == std::end(kMenu) ? nullptr : &*it;
}

bool RunFilter(PictureHistory& engine, KernelFilter& filter, const TaskControl* control) {
    // The filters give the same bytes on 24-bit pictures as on 32-bit copies of them, so the
    // current picture is filtered as it is.
    Bitmap24 target;
    // If Apply returns false, or throws (for example Cancelled), nothing is pushed, and the
    // history keeps its current picture as the latest entry.
    if (!filter.Apply(target, engine.Current(), control)) {
        return false;
    }
    engine.PushPicture(std::move(target));
    return true;
}

}  // namespace kw
