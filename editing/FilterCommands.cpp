#include "editing/FilterCommands.h"

#include <algorithm>

#include "base/TaskControl.h"
#include "editing/PictureHistory.h"

namespace kw {
namespace {

template <typename Filter>
std::unique_ptr<KernelFilter> Make() {
    return std::make_unique<Filter>();
}

using P = FilterParameter;

constexpr FilterEntry kMenu[] = {
    {"blur", "ActionFilterBlur", "Blur", P::None, Make<BlurFilter>},
    {"blur-more", "ActionFilterBlurMore", "Blur More", P::None, Make<BlurMoreFilter>},
    {"gaussian-blur", "ActionFilterGaussianBlur", "Gaussian Blur", P::Radius,
     Make<GaussianBlurFilter>},
    {"sharpen", "ActionFilterSharpen", "Sharpen", P::None, Make<SharpenFilter>},
    {"sharpen-more", "ActionFilterSharpenMore", "Sharpen More", P::None, Make<SharpenMoreFilter>},
    {"unsharp-mask", "ActionFilterUnsharpMask", "Unsharp Mask", P::Radius, Make<UnsharpMaskFilter>},
    {"smooth", "ActionFilterSmooth", "Smooth", P::None, Make<SmoothFilter>},
    {"smooth-circle", "ActionFilterSmoothCircle", "Smooth Circle", P::None,
     Make<SmoothCircleFilter>},
    {"smooth-cone", "ActionFilterSmoothCone", "Smooth Cone", P::None, Make<SmoothConeFilter>},
    {"smooth-pyramidal", "ActionFilterSmoothPyramidal", "Smooth Pyramidal", P::None,
     Make<SmoothPyramidalFilter>},
    {"average", "ActionFilterAverage", "Average", P::None, Make<AverageFilter>},
    {"average-more", "ActionFilterAverageMore", "Average More", P::None, Make<AverageMoreFilter>},
    {"edge", "ActionFilterEdge", "Edge", P::None, Make<EdgeFilter>},
    {"high-pass", "ActionFilterHighPass", "High Pass", P::None, Make<HighPassFilter>},
    {"low-pass", "ActionFilterLowPass", "Low Pass", P::None, Make<LowPassFilter>},
    {"mosaic", "ActionFilterMosaic", "Mosaic", P::SamplingBox, Make<MosaicFilter>},
};

}  // namespace

std::span<const FilterEntry> FilterMenu() {
    return kMenu;
}

const FilterEntry* FindFilter(std::string_view name) {
    const auto it = std::find_if(std::begin(kMenu), std::end(kMenu),
                                 [name](const FilterEntry& e) { return e.name == name; });
    return it == std::end(kMenu) ? nullptr : &*it;
}

bool RunFilter(PictureHistory& engine, KernelFilter& filter, const TaskControl* control) {
    // The filters give the same bytes on 24-bit pictures as on 32-bit copies of them, so the
    // current picture is filtered as it is.
    Bitmap24 target;
    if (!filter.Apply(target, engine.Current(), control)) {
        return false;
    }
    engine.PushPicture(std::move(target));
    return true;
}

}  // namespace kw
