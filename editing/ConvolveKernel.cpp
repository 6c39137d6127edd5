/*
 * Turns an integer kernel into a convolution Plan and runs the band loop chosen for the processor
 * over ranges of rows. PlanStorage fills the Plan and owns the vectors its pointers reach, so it
 * must outlive every call that reads the plan. Each call of the band loop gets its own
 * ScratchStorage, so threads share only the plan. ConvolvePixels does a whole picture at once.
 * BandConvolution keeps one plan and a set of scratches for a bottom-up 3-byte picture given band
 * by band; FirstSourceRow and EndSourceRow tell the caller which source rows a band needs.
 */
#include "editing/ConvolveKernel.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "base/Error.h"
#include "base/TaskControl.h"
#include "editing/ConvolvePlan.h"

namespace kw {
namespace convolve {
namespace {

// A sum of up to 128 source rows of 255 still fits a signed 16-bit lane.
constexpr int kMaxGroupRows = 128;
// A weight whose magnitude exceeds this goes to the single taps. The rest are packed two to a
// 32-bit word as 16-bit halves.
constexpr int32_t kMaxSmallWeight = 32767;
constexpr int kBlock = 32;  // outputs per step of the widest vector code

// Rounds v up to a multiple of m, for v >= 0 and m > 0: RoundUp(100, 32) = 131 / 32 * 32 = 128.
int RoundUp(int v, int m) {
    return (v + m - 1) / m * m;
}

}  // namespace

// The vectors behind a Plan's pointers.
class PlanStorage {
public:
    // The steps run in this order for three reasons: SplitWeights needs xFrom and yTo,
    // ChooseNarrow needs the big taps that SplitWeights found, and Publish needs every vector at
    // its final size.
    PlanStorage(const IntKernelView& k, int width, int height, int sourceBytes, int targetBytes) {
        plan_.sourceBytes = sourceBytes;
        plan_.targetBytes = targetBytes;
        plan_.width = width;
        plan_.height = height;
        plan_.kernelWidth = k.width;
        plan_.kernelHeight = k.height;
        // Column offsets run from xFrom to xTo. Width 3 gives -1..1 and width 4 gives -2..1, so an
        // even kernel reaches one column further to the negative side; the rows follow the same
        // rule.
        plan_.xFrom = -(k.width / 2);
        plan_.xTo = (k.width - 1) / 2;
        plan_.yFrom = -(k.height / 2);
        plan_.yTo = (k.height - 1) / 2;
        // There is at least one ring slot, even for a kernel of height 0.
        plan_.ringSize = std::max(1, k.height);
        plan_.padLeft = -plan_.xFrom;
        // Example: a 100-pixel row and a 5-wide kernel give 2 + 128 + 2 + 2 = 134 entries, with
        // the width rounded up to whole blocks of 32.
        plan_.rowLength = plan_.padLeft + RoundUp(width, kBlock) + plan_.xTo + 2;
        plan_.accLength = RoundUp(width, kBlock);
        plan_.divisor = k.divisor;
        plan_.bias = k.bias;
        SplitWeights(k);
        BuildPrefix(k);
        plan_.divisionMode = DivisionMode(k);
        ChooseNarrow(k);
        Publish();
    }

    const Plan& Get() const { return plan_; }

private:
    int32_t Weight(const IntKernelView& k, int r, int c) const {
        return k.weights[static_cast<size_t>(r) * static_cast<size_t>(k.width) +
                         static_cast<size_t>(c)];
    }

    // Weights beyond 16 bits go to the single taps; the rest form rows, and equal rows share
    // a group.
    void SplitWeights(const IntKernelView& k) {
        // The map is keyed by a row's small weights, so equal rows land in one group. It visits
        // groups in weight order, not row order.
        std::map<std::vector<int32_t>, std::vector<int>> groups;
        for (int r = 0; r < k.height; ++r) {
            std::vector<int32_t> small(static_cast<size_t>(k.width), 0);
            for (int c = 0; c < k.width; ++c) {
                const int32_t w = Weight(k, r, c);
                // The magnitude is taken in 64 bits so that the most negative int32 cannot
                // overflow. A weight of -32768 also counts as big.
                if (std::abs(static_cast<int64_t>(w)) > kMaxSmallWeight) {
                    bigDx_.push_back(plan_.xFrom + c);
                    // Kernel row r becomes dy = yTo - r, so the first kernel row gets the largest
                    // dy; the groups below use the same mapping.
                    bigDy_.push_back(plan_.yTo - r);
                    bigWeights_.push_back(w);
                } else {
                    small[static_cast<size_t>(c)] = w;
                }
            }
            // A row with no small weight left, such as one made only of big weights, adds no
            // group.
            if (std::any_of(small.begin(), small.end(), [](int32_t w) { return w != 0; })) {
                groups[small].push_back(plan_.yTo - r);
            }
        }
        // A leading 0 in each start list makes group g span from start[g] up to start[g + 1].
        groupRowStart_.push_back(0);
        groupPairStart_.push_back(0);
        groupTapStart_.push_back(0);
        for (const auto& [weights, rows] : groups) {
            // Equal rows are cut into groups of at most kMaxGroupRows. For example, 300 equal rows
            // give groups of 128, 128 and 44, each repeating the same pairs and taps.
            for (size_t first = 0; first < rows.size(); first += kMaxGroupRows) {
                const size_t last = std::min(rows.size(), first + kMaxGroupRows);
                groupDy_.insert(groupDy_.end(), rows.begin() + static_cast<long>(first),
                                rows.begin() + static_cast<long>(last));
                groupRowStart_.push_back(static_cast<int>(groupDy_.size()));
                AddPairs(weights);
                groupPairStart_.push_back(static_cast<int>(pairDx_.size()));
                AddTaps(weights);
                groupTapStart_.push_back(static_cast<int>(tapOffset_.size()));
            }
        }
    }

    // Packs neighbouring columns c and c + 1 into one word, with w0 in the low 16 bits and w1 in
    // the high. An odd width leaves the last w1 at 0, and pairs of two zero weights are left out.
    // Example: w0 = -1, w1 = 2 gives 0x0002FFFF.
    void AddPairs(const std::vector<int32_t>& weights) {
        for (size_t c = 0; c < weights.size(); c += 2) {
            const int32_t w0 = weights[c];
            const int32_t w1 = c + 1 < weights.size() ? weights[c + 1] : 0;
            if (w0 == 0 && w1 == 0) {
                continue;
            }
            pairDx_.push_back(plan_.xFrom + static_cast<int>(c));
            pairWeights_.push_back(static_cast<int32_t>((static_cast<uint32_t>(w0) & 0xFFFFu) |
                                                        (static_cast<uint32_t>(w1) << 16)));
        }
    }

    // Records the same nonzero weights one by one, with each column offset already in bytes of a
    // 3-byte pixel.
    void AddTaps(const std::vector<int32_t>& weights) {
        for (size_t c = 0; c < weights.size(); ++c) {
            if (weights[c] != 0) {
                tapOffset_.push_back(3 * (plan_.xFrom + static_cast<int>(c)));
                tapWeights_.push_back(static_cast<int16_t>(weights[c]));
            }
        }
    }

    // The narrow route takes 3-byte pixels and weights >= 0 whose sums of bytes fit 16 bits,
    // with a divisor that a 16-bit multiplication divides by exactly up to those sums.
    void ChooseNarrow(const IntKernelView& k) {
        // Any of the following keeps the plan on the wide route: a big weight, a 4-byte pixel, a
        // divisor of 0 or less, or a bias beyond 255.
        if (plan_.sourceBytes != 3 || plan_.targetBytes != 3 || !bigWeights_.empty() ||
            k.divisor <= 0 || std::abs(int64_t{k.bias}) > 255) {
            return;
        }
        int64_t total = 0;
        for (size_t i = 0; i < static_cast<size_t>(k.width) * static_cast<size_t>(k.height); ++i) {
            if (k.weights[i] < 0) {
                return;
            }
            total += k.weights[i];
        }
        // Every sum is at most total * 255. A 3x3 kernel of ones gives 2295 and fits; a total of
        // 258 gives 65790 and does not.
        if (total * 255 > 65535) {
            return;
        }
        if (const auto division = NarrowDivision(k.divisor, total * 255)) {
            plan_.narrow = true;
            plan_.narrowMagic = division->first;
            plan_.narrowShift = division->second;
        }
    }

    // A multiplier and shift that give sum / divisor for every sum from 0 to most in 16 bits,
    // each checked; none where the divisor needs more.
    static std::optional<std::pair<int, int>> NarrowDivision(int32_t divisor, int64_t most) {
        // Divisor 1 is handled apart because the search cannot find it: at shift 0 its multiplier
        // would be 65536, which ends the loop at once.
        if (divisor == 1) {
            return std::pair(0, 0);
        }
        for (int shift = 0; shift < 16; ++shift) {
            // The multiplier is 2^(16 + shift) / divisor, rounded up. Divisor 9 at shift 0 gives
            // (65536 + 8) / 9 = 7282, and n = 9 then gives 9 * 7282 >> 16 = 1.
            const int64_t magic = ((int64_t{1} << (16 + shift)) + divisor - 1) / divisor;
            // A larger shift only gives a larger multiplier, so no later shift fits in 16 bits
            // either.
            if (magic > 65535) {
                break;
            }
            bool exact = true;
            int64_t quotient = 0;
            // The true quotient is kept by counting multiples of the divisor as n rises, so each n
            // from 0 to most is checked without a division. Here most is at most 65535.
            for (int64_t n = 0; n <= most && exact; ++n) {
                if (n == (quotient + 1) * divisor) {
                    ++quotient;
                }
                exact = ((n * magic) >> (16 + shift)) == quotient;
            }
            if (exact) {
                return std::pair(static_cast<int>(magic), shift);
            }
        }
        return std::nullopt;
    }

    // Builds a summed-area table of the weights, (height + 1) x (width + 1), with a zero first row
    // and column. Entry (r + 1, c + 1) holds the sum of rows 0..r and columns 0..c. The sums are
    // unsigned and wrap, so negative weights count modulo 2^32. Example: weights 1 2 / 3 4 give a
    // last entry of 10.
    void BuildPrefix(const IntKernelView& k) {
        const size_t stride = static_cast<size_t>(k.width) + 1;
        prefix_.assign(stride * (static_cast<size_t>(k.height) + 1), 0);
        for (int r = 0; r < k.height; ++r) {
            for (int c = 0; c < k.width; ++c) {
                const size_t at =
                    (static_cast<size_t>(r) + 1) * stride + static_cast<size_t>(c) + 1;
                prefix_[at] = static_cast<uint32_t>(Weight(k, r, c)) + prefix_[at - 1] +
                              prefix_[at - stride] - prefix_[at - stride - 1];
            }
        }
        plan_.total = prefix_.back();
    }

    // A float quotient truncates exactly while |sum| < 2^24; a double one always does.
    static int DivisionMode(const IntKernelView& k) {
        if (k.divisor == 1) {
            return 0;
        }
        int64_t bound = 0;
        for (size_t i = 0; i < static_cast<size_t>(k.width) * static_cast<size_t>(k.height); ++i) {
            bound += std::abs(static_cast<int64_t>(k.weights[i])) * 255;
        }
        constexpr int64_t kFloatExact = int64_t{1} << 24;
        return bound < kFloatExact && std::abs(int64_t{k.divisor}) < kFloatExact ? 1 : 2;
    }

    // The plan only points into this object's vectors, so none of them may change after this. The
    // plan is valid only while the storage lives.
    void Publish() {
        // One less than the number of entries, because of the leading 0.
        plan_.groupCount = static_cast<int>(groupRowStart_.size()) - 1;
        plan_.groupRowStart = groupRowStart_.data();
        plan_.groupDy = groupDy_.data();
        plan_.groupPairStart = groupPairStart_.data();
        plan_.pairDx = pairDx_.data();
        plan_.pairWeights = pairWeights_.data();
        plan_.bigCount = static_cast<int>(bigWeights_.size());
        plan_.bigDx = bigDx_.data();
        plan_.bigDy = bigDy_.data();
        plan_.bigWeights = bigWeights_.data();
        plan_.prefix = prefix_.data();
        plan_.groupTapStart = groupTapStart_.data();
        plan_.tapOffset = tapOffset_.data();
        plan_.tapWeights = tapWeights_.data();
    }

    Plan plan_;
    std::vector<int> groupRowStart_, groupDy_, groupPairStart_, pairDx_, bigDx_, bigDy_;
    std::vector<int32_t> pairWeights_, bigWeights_;
    std::vector<uint32_t> prefix_;
    std::vector<int> groupTapStart_, tapOffset_;
    std::vector<int16_t> tapWeights_;
};

}  // namespace convolve

namespace {

using convolve::Plan;
using convolve::PlanStorage;
using convolve::Scratch;

// The working memory of one band, owned by the thread that runs it.
class ScratchStorage {
public:
    // The sizes follow the plan. The ring has ringSize slots of 3 x rowLength 16-bit values, with
    // slot numbers set to -1 for no row loaded. There is one zero row, one row per group, and
    // 32-bit sums of 3 x accLength. The packed and narrow buffers are empty unless the plan uses
    // them.
    explicit ScratchStorage(const Plan& p)
        : rows_(static_cast<size_t>(p.ringSize) * 3 * static_cast<size_t>(p.rowLength)),
          ringRow_(static_cast<size_t>(p.ringSize), -1),
          zeroRow_(3 * static_cast<size_t>(p.rowLength), 0),
          groupRows_(static_cast<size_t>(p.groupCount) * 3 * static_cast<size_t>(p.rowLength)),
          groupPtr_(static_cast<size_t>(p.groupCount)),
          acc_(3 * static_cast<size_t>(p.accLength)),
          packed_(p.targetBytes == 3 ? 4 * static_cast<size_t>(p.accLength) : 0),
          sums_(p.narrow ? 3 * static_cast<size_t>(p.accLength) : 0) {
        scratch_.rows = rows_.data();
        scratch_.ringRow = ringRow_.data();
        scratch_.zeroRow = zeroRow_.data();
        scratch_.groupRows = groupRows_.data();
        scratch_.groupPtr = groupPtr_.data();
        scratch_.acc = acc_.data();
        scratch_.packed = packed_.data();
        scratch_.sums = sums_.data();
    }
    const Scratch& Get() const { return scratch_; }
    // Forgets the rows loaded, for a fresh band at other memory.
    void Forget() { std::fill(ringRow_.begin(), ringRow_.end(), -1); }

private:
    std::vector<int16_t> rows_;
    std::vector<int> ringRow_;
    std::vector<int16_t> zeroRow_;
    std::vector<int16_t> groupRows_;
    std::vector<const int16_t*> groupPtr_;
    std::vector<int32_t> acc_;
    std::vector<uint8_t> packed_;
    std::vector<uint16_t> sums_;
    Scratch scratch_;
};

// Small pictures are done on the calling thread unless someone watches the progress.
bool WorthThreads(int width, int height, const TaskControl* control) {
    // The threshold is 256 * 256 = 65536 pixels: a 200 x 300 picture (60000 pixels) stays on the
    // calling thread unless a progress callback is set.
    return int64_t{width} * height >= 256 * 256 || (control != nullptr && control->OnProgress);
}

}  // namespace

// Probed once; a function-local static is initialised only once, even when several threads make
// the first call together.
SimdLevel BestSimdLevel() {
    static const SimdLevel level =
        __builtin_cpu_supports("avx2") ? SimdLevel::Avx2 : SimdLevel::Sse2;
    return level;
}

namespace {
// Throws kw::Error unless both pixel sizes are 3 or 4 bytes.
void CheckPixelBytes(int sourceBytes, int targetBytes) {
    for (const int bytes : {sourceBytes, targetBytes}) {
        if (bytes != 3 && bytes != 4) {
            throw Error("Фильтр: точка должна занимать 3 или 4 байта");
        }
    }
}

void CheckDivisor(const IntKernelView& kernel) {
    if (kernel.divisor == 0) {
        throw Error("Делитель ядра фильтра равен нулю");
    }
}

// Both band loops share one signature, so the choice is a plain function pointer.
auto BandFunction(SimdLevel level) {
    return level == SimdLevel::Avx2 ? convolve::ConvolveBandAvx2 : convolve::ConvolveBandSse2;
}
}  // namespace

// The divisor and pixel sizes are checked before the empty-size return, so a zero divisor throws
// even for an empty picture.
void ConvolvePixels(const IntKernelView& kernel, ConstPixelSpan source, PixelSpan target, int width,
                    int height, const TaskControl* control, SimdLevel level) {
    CheckDivisor(kernel);
    CheckPixelBytes(source.bytesPerPixel, target.bytesPerPixel);
    if (width <= 0 || height <= 0) {
        return;
    }
    const PlanStorage storage(kernel, width, height, source.bytesPerPixel, target.bytesPerPixel);
    const Plan& plan = storage.Get();
    const auto band = BandFunction(level);
    auto body = [&](int begin, int end) {
        // Each call of body builds a fresh scratch that starts with no rows loaded.
        const ScratchStorage scratch(plan);
        band(plan, source.data, source.stride, target.data, target.stride, begin, end,
             scratch.Get());
    };
    if (WorthThreads(width, height, control)) {
        ParallelRows(height, control, body);
    } else {
        body(0, height);
    }
}

// One scratch per part of a band, kept from band to band: fresh memory for every band costs
// its page faults again (a few hundred kilobytes for a wide picture).
class BandConvolution::Scratches {
public:
    ScratchStorage& Part(int index) { return *parts_[static_cast<size_t>(index)]; }
    // Grows the list to count parts and never shrinks it. Every part forgets its rows, since the
    // next band lies at other memory. A part built here is sized from this plan; later plans keep
    // these sizes because Run copies them from the same storage.
    void Prepare(const Plan& plan, int count) {
        while (parts_.size() < static_cast<size_t>(count)) {
            parts_.push_back(std::make_unique<ScratchStorage>(plan));
        }
        for (const auto& part : parts_) {
            part->Forget();
        }
    }

private:
    std::vector<std::unique_ptr<ScratchStorage>> parts_;
};

// Both pixel sizes are fixed at 3 bytes, and this width and height hold for every band given to
// Run.
BandConvolution::BandConvolution(const IntKernelView& kernel, int width, int height)
    : scratches_(std::make_unique<Scratches>()), height_(height), level_(BestSimdLevel()) {
    CheckDivisor(kernel);
    storage_ = std::make_unique<PlanStorage>(kernel, width, height, 3, 3);
}

BandConvolution::~BandConvolution() = default;

int BandConvolution::FirstSourceRow(int first) const {
    // A band needs yTo rows before its first row: yTo = 2 and first = 10 give 8, while first = 1
    // gives 0.
    return std::max(0, first - std::max(storage_->Get().yTo, 0));
}

int BandConvolution::EndSourceRow(int end) const {
    // A band also needs -yFrom rows after its end: yFrom = -2, end = 128 and height 1000 give 130.
    return std::min(height_, end - std::min(storage_->Get().yFrom, 0));
}

void BandConvolution::Run(const uint8_t* source, int sourceFirst, uint8_t* target, int first,
                          int end, size_t stride, const TaskControl* control) {
    // Memory row m is picture row height - 1 - m, so both bands are walked with a negative
    // stride from the memory row their first picture row is.
    Plan plan = storage_->Get();
    // Example: height 1000 and sourceFirst 8 give memory row 991.
    plan.sourceFirstRow = height_ - 1 - sourceFirst;
    plan.targetFirstRow = height_ - 1 - first;
    const auto step = -static_cast<ptrdiff_t>(stride);
    // height - end is the memory row of picture row end - 1; for example, height 1000 and end 128
    // give 872.
    const int memoryBegin = height_ - end;
    const auto band = BandFunction(level_);
    // One part per thread, each with its own scratch: a part loads its rows once.
    const int threads = std::min(ThreadCount(control), end - first);
    scratches_->Prepare(plan, threads);
    // The parallel range runs over part numbers, not rows. Example: 128 rows in 3 parts from 872
    // give 872..914, 914..957 and 957..1000, with no row left out.
    ParallelRows(threads, control, [&](int partBegin, int partEnd) {
        const int rows = end - first;
        for (int part = partBegin; part < partEnd; ++part) {
            band(plan, source, step, target, step, memoryBegin + rows * part / threads,
                 memoryBegin + rows * (part + 1) / threads, scratches_->Part(part).Get());
        }
    });
}

}  // namespace kw
