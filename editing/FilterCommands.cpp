#include "editing/FilterCommands.h"

#include <algorithm>

#include "editing/TaskControl.h"
#include "editing/UnitMakerEngine.h"

namespace kw {
namespace {

template <typename Filter>
std::unique_ptr<TImageBaseFilter> Make() {
    return std::make_unique<Filter>();
}

using P = FilterParameter;

constexpr FilterEntry kMenu[] = {
    {"blur", "ActionFilterBlur", "Blur", P::None, Make<TBlurFilter>},
    {"blur-more", "ActionFilterBlurMore", "Blur More", P::None, Make<TBlurMoreFilter>},
    {"gaussian-blur", "ActionFilterGaussianBlur", "Gaussian Blur", P::Radius,
     Make<TGaussianBlurFilter>},
    {"sharpen", "ActionFilterSharpen", "Sharpen", P::None, Make<TSharpenFilter>},
    {"sharpen-more", "ActionFilterSharpenMore", "Sharpen More", P::None, Make<TSharpenMoreFilter>},
    {"unsharp-mask", "ActionFilterUnsharpMask", "Unsharp Mask", P::Radius,
     Make<TUnsharpMaskFilter>},
    {"smooth", "ActionFilterSmooth", "Smooth", P::None, Make<TSmoothFilter>},
    {"smooth-circle", "ActionFilterSmoothCircle", "Smooth Circle", P::None,
     Make<TSmoothCircleFilter>},
    {"smooth-cone", "ActionFilterSmoothCone", "Smooth Cone", P::None, Make<TSmoothConeFilter>},
    {"smooth-pyramidal", "ActionFilterSmoothPyramidal", "Smooth Pyramidal", P::None,
     Make<TSmoothPyramidalFilter>},
    {"average", "ActionFilterAverage", "Average", P::None, Make<TAverageFilter>},
    {"average-more", "ActionFilterAverageMore", "Average More", P::None, Make<TAverageMoreFilter>},
    {"edge", "ActionFilterEdge", "Edge", P::None, Make<TEdgeFilter>},
    {"high-pass", "ActionFilterHighPass", "High Pass", P::None, Make<THighPassFilter>},
    {"low-pass", "ActionFilterLowPass", "Low Pass", P::None, Make<TLowPassFilter>},
    {"mosaic", "ActionFilterMosaic", "Mosaic", P::SamplingBox, Make<TMosaicFilter>},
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

bool RunFilter(TPXMakerEngine& engine, TImageBaseFilter& filter, const TaskControl* control) {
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
