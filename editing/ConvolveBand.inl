// The band loop of ConvolvePixels, written once over the vector traits `Simd` that the
// including file defines in its own namespace (one copy per processor level). Included after
// ConvolvePlan.h; includes nothing itself, so that no library code is compiled for a level.
//
// Simd provides: V, kLanes (32-bit lanes), Zero, Load, Set1, Add, Madd (16 x 16 -> 32 bit,
// adjacent pairs added), StoreEvenOdd (outputs of even and odd columns stored in order),
// DivFloat, DivDouble (truncating), PackPixels (clamp three colours, keep the fourth byte),
// Compact (4-byte pixels to 3-byte ones).

namespace {

using kw::convolve::Plan;
using kw::convolve::Scratch;

inline int MinInt(int a, int b) {
    return a < b ? a : b;
}
inline int MaxInt(int a, int b) {
    return a > b ? a : b;
}

// The three colours of a source row as zero-padded 16-bit rows.
template <int kBytes>
void LoadRow(const Plan& p, const uint8_t* src, int16_t* out) {
    for (int ch = 0; ch < 3; ++ch) {
        int16_t* row = out + static_cast<size_t>(ch) * static_cast<size_t>(p.rowLength);
        for (int i = 0; i < p.padLeft; ++i) {
            row[i] = 0;
        }
        int16_t* inside = row + p.padLeft;
        for (int x = 0; x < p.width; ++x) {
            inside[x] = src[kBytes * x + ch];
        }
        for (int i = p.padLeft + p.width; i < p.rowLength; ++i) {
            row[i] = 0;
        }
    }
}

// The bytes of a 3-byte source row as one zero-padded 16-bit row.
void LoadNarrowRow(const Plan& p, const uint8_t* src, int16_t* row) {
    const int lead = 3 * p.padLeft;
    const int bytes = 3 * p.width;
    const int length = 3 * p.rowLength;
    for (int i = 0; i < lead; ++i) {
        row[i] = 0;
    }
    int16_t* inside = row + lead;
    int i = 0;
    for (; i + Simd::kLanes16 <= bytes; i += Simd::kLanes16) {
        Simd::Store(inside + i, Simd::WidenBytes(src + i));
    }
    for (; i < bytes; ++i) {
        inside[i] = src[i];
    }
    for (i = lead + bytes; i < length; ++i) {
        row[i] = 0;
    }
}

const int16_t* ChannelRow(const Plan& p, const Scratch& s, int ch, int sourceRow) {
    if (sourceRow < 0 || sourceRow >= p.height) {
        return s.zeroRow;
    }
    const size_t slot = static_cast<size_t>(sourceRow % p.ringSize);
    return s.rows + (slot * 3 + static_cast<size_t>(ch)) * static_cast<size_t>(p.rowLength);
}

void FillRing(const Plan& p, const uint8_t* src, ptrdiff_t srcStride, int y, const Scratch& s) {
    const int first = MaxInt(0, y + MinInt(p.yFrom, 0));
    const int last = MinInt(p.height - 1, y + MaxInt(p.yTo, 0));
    for (int r = first; r <= last; ++r) {
        const int slot = r % p.ringSize;
        if (s.ringRow[slot] != r) {
            const uint8_t* row = src + (r - p.sourceFirstRow) * srcStride;
            int16_t* out =
                s.rows + static_cast<size_t>(slot) * 3 * static_cast<size_t>(p.rowLength);
            if (p.narrow) {
                LoadNarrowRow(p, row, out);
            } else if (p.sourceBytes == 4) {
                LoadRow<4>(p, row, out);
            } else {
                LoadRow<3>(p, row, out);
            }
            s.ringRow[slot] = r;
        }
    }
}

// The rows that each group's horizontal pass reads: a single kernel row reads its source row
// directly, a larger group the sum of its rows (at most 128 rows of 255, so 16 bits hold it).
// A row is `length` elements: rowLength for one colour, 3 x rowLength for the narrow route.
void SumGroups(const Plan& p, const Scratch& s, int ch, int y, int length) {
    for (int g = 0; g < p.groupCount; ++g) {
        const int first = p.groupRowStart[g];
        const int count = p.groupRowStart[g + 1] - first;
        if (count == 1) {
            s.groupPtr[g] = ChannelRow(p, s, ch, y + p.groupDy[first]);
            continue;
        }
        int16_t* sum = s.groupRows + static_cast<size_t>(g) * 3 * static_cast<size_t>(p.rowLength);
        const int16_t* a = ChannelRow(p, s, ch, y + p.groupDy[first]);
        const int16_t* b = ChannelRow(p, s, ch, y + p.groupDy[first + 1]);
        for (int i = 0; i < length; ++i) {
            sum[i] = static_cast<int16_t>(a[i] + b[i]);
        }
        for (int k = 2; k < count; ++k) {
            const int16_t* c = ChannelRow(p, s, ch, y + p.groupDy[first + k]);
            for (int i = 0; i < length; ++i) {
                sum[i] = static_cast<int16_t>(sum[i] + c[i]);
            }
        }
        s.groupPtr[g] = sum;
    }
}

// Sums of the 16-bit weights over the zero-padded rows. Each load of 2 x kLanes values at
// column x + dx gives, as 32-bit lanes, the pairs (x + dx + 2i, x + dx + 2i + 1): multiplied
// by a weight pair and added pairwise, they are the pair's share of the outputs x + 2i. The
// odd outputs load one column further.
void ConvolveSmall(const Plan& p, const Scratch& s, int32_t* acc) {
    constexpr int kHalf = 2 * Simd::kLanes;
    for (int x = 0; x < p.width; x += 2 * kHalf) {
        typename Simd::V even0 = Simd::Zero();
        typename Simd::V odd0 = Simd::Zero();
        typename Simd::V even1 = Simd::Zero();
        typename Simd::V odd1 = Simd::Zero();
        for (int g = 0; g < p.groupCount; ++g) {
            const int16_t* v = s.groupPtr[g] + p.padLeft + x;
            for (int k = p.groupPairStart[g]; k < p.groupPairStart[g + 1]; ++k) {
                const typename Simd::V w = Simd::Set1(p.pairWeights[k]);
                const int16_t* q = v + p.pairDx[k];
                even0 = Simd::Add(even0, Simd::Madd(Simd::Load(q), w));
                odd0 = Simd::Add(odd0, Simd::Madd(Simd::Load(q + 1), w));
                even1 = Simd::Add(even1, Simd::Madd(Simd::Load(q + kHalf), w));
                odd1 = Simd::Add(odd1, Simd::Madd(Simd::Load(q + kHalf + 1), w));
            }
        }
        Simd::StoreEvenOdd(acc + x, even0, odd0);
        Simd::StoreEvenOdd(acc + x + kHalf, even1, odd1);
    }
}

void ApplyBig(const Plan& p, const Scratch& s, int ch, int y, int32_t* acc) {
    for (int b = 0; b < p.bigCount; ++b) {
        const int16_t* row = ChannelRow(p, s, ch, y + p.bigDy[b]) + p.padLeft + p.bigDx[b];
        const uint32_t w = static_cast<uint32_t>(p.bigWeights[b]);
        for (int x = 0; x < p.width; ++x) {
            acc[x] = static_cast<int32_t>(static_cast<uint32_t>(acc[x]) +
                                          w * static_cast<uint32_t>(row[x]));
        }
    }
}

uint32_t KernelRectSum(const Plan& p, int r0, int r1, int c0, int c1) {
    if (r0 > r1 || c0 > c1) {
        return 0;
    }
    const int stride = p.kernelWidth + 1;
    auto at = [&](int r, int c) { return p.prefix[r * stride + c]; };
    return at(r1 + 1, c1 + 1) - at(r0, c1 + 1) - at(r1 + 1, c0) + at(r0, c0);
}

// Near the borders the weights whose neighbours lie outside count the centre pixel instead:
// calls add(x, outside) for each pixel of row y that has such weights, with their sum.
template <class Add>
void ForBorderPixels(const Plan& p, int y, Add add) {
    const int r0 = MaxInt(0, y + p.yTo - (p.height - 1));
    const int r1 = MinInt(p.kernelHeight - 1, y + p.yTo);
    auto fix = [&](int x) {
        const int c0 = MaxInt(0, -x - p.xFrom);
        const int c1 = MinInt(p.kernelWidth - 1, p.width - 1 - x - p.xFrom);
        add(x, p.total - KernelRectSum(p, r0, r1, c0, c1));
    };
    if (r0 != 0 || r1 != p.kernelHeight - 1) {
        for (int x = 0; x < p.width; ++x) {
            fix(x);
        }
        return;
    }
    const int left = MinInt(p.width, -p.xFrom);
    for (int x = 0; x < left; ++x) {
        fix(x);
    }
    for (int x = MaxInt(left, p.width - p.xTo); x < p.width; ++x) {
        fix(x);
    }
}

void CorrectBorders(const Plan& p, const Scratch& s, int ch, int y, int32_t* acc) {
    const int16_t* centre = ChannelRow(p, s, ch, y) + p.padLeft;
    ForBorderPixels(p, y, [&](int x, uint32_t outside) {
        acc[x] = static_cast<int32_t>(static_cast<uint32_t>(acc[x]) +
                                      outside * static_cast<uint32_t>(centre[x]));
    });
}

// The exact quotient of a wrapping 32-bit sum, as the vector division gives it.
inline int32_t DivideScalar(const Plan& p, int32_t sum) {
    const int64_t q = static_cast<int64_t>(sum) / p.divisor;
    return static_cast<int32_t>(static_cast<uint32_t>(q) + static_cast<uint32_t>(p.bias));
}

inline uint8_t ClampToByte(int32_t v) {
    return static_cast<uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v));
}

template <int kMode>
inline typename Simd::V DivideVector(const Plan& p, typename Simd::V sum) {
    typename Simd::V q = sum;
    if constexpr (kMode == 1) {
        q = Simd::DivFloat(sum, static_cast<float>(p.divisor));
    } else if constexpr (kMode == 2) {
        q = Simd::DivDouble(sum, static_cast<double>(p.divisor));
    }
    return Simd::Add(q, Simd::Set1(p.bias));
}

// Writes 4-byte pixels; a 3-byte target gets them through the packed row.
template <int kMode>
void PackRow(const Plan& p, const int32_t* acc, uint8_t* target, uint8_t* packed) {
    uint8_t* dst = p.targetBytes == 4 ? target : packed;
    const int32_t* blue = acc;
    const int32_t* green = acc + p.accLength;
    const int32_t* red = acc + 2 * p.accLength;
    int x = 0;
    for (; x + Simd::kLanes <= p.width; x += Simd::kLanes) {
        Simd::PackPixels(dst + 4 * x, DivideVector<kMode>(p, Simd::Load(blue + x)),
                         DivideVector<kMode>(p, Simd::Load(green + x)),
                         DivideVector<kMode>(p, Simd::Load(red + x)));
    }
    for (; x < p.width; ++x) {
        dst[4 * x] = ClampToByte(DivideScalar(p, blue[x]));
        dst[4 * x + 1] = ClampToByte(DivideScalar(p, green[x]));
        dst[4 * x + 2] = ClampToByte(DivideScalar(p, red[x]));
    }
    if (p.targetBytes == 3) {
        Simd::Compact(target, packed, p.width);
    }
}

// The sums of one row's bytes, a vector at a time; they wrap like the 16-bit lanes, and the
// plan chose this route only where no true sum leaves them.
void ConvolveNarrow(const Plan& p, const Scratch& s, int y) {
    const int lead = 3 * p.padLeft;
    const int bytes = 3 * p.width;
    for (int i = 0; i < bytes; i += Simd::kLanes16) {
        typename Simd::V sum = Simd::Zero();
        for (int g = 0; g < p.groupCount; ++g) {
            const int16_t* v = s.groupPtr[g] + lead + i;
            for (int k = p.groupTapStart[g]; k < p.groupTapStart[g + 1]; ++k) {
                sum = Simd::Add16(
                    sum, Simd::Mul16(Simd::Load(v + p.tapOffset[k]), Simd::Set16(p.tapWeights[k])));
            }
        }
        Simd::Store(s.sums + i, sum);
    }
    const int16_t* centre = ChannelRow(p, s, 0, y) + lead;
    ForBorderPixels(p, y, [&](int x, uint32_t outside) {
        for (int i = 3 * x; i < 3 * x + 3; ++i) {
            s.sums[i] =
                static_cast<uint16_t>(s.sums[i] + outside * static_cast<uint32_t>(centre[i]));
        }
    });
}

// Quotient plus bias; a quotient above 511 clamps to 255 whatever the bias (|bias| <= 255).
inline typename Simd::V DivideNarrow(const Plan& p, typename Simd::V sum) {
    typename Simd::V q = sum;
    if (p.narrowMagic != 0) {
        q = Simd::ShiftRight16(
            Simd::MulHighUnsigned16(sum, Simd::Set16(static_cast<int16_t>(p.narrowMagic))),
            p.narrowShift);
    }
    q = Simd::MinUnsigned16(q, Simd::Set16(511));
    return Simd::Add16(q, Simd::Set16(static_cast<int16_t>(p.bias)));
}

void PackNarrow(const Plan& p, const uint16_t* sums, uint8_t* target) {
    const int bytes = 3 * p.width;
    int i = 0;
    for (; i + 2 * Simd::kLanes16 <= bytes; i += 2 * Simd::kLanes16) {
        Simd::StoreBytes(target + i, DivideNarrow(p, Simd::Load(sums + i)),
                         DivideNarrow(p, Simd::Load(sums + i + Simd::kLanes16)));
    }
    for (; i < bytes; ++i) {
        target[i] = ClampToByte(static_cast<int32_t>(sums[i]) / p.divisor + p.bias);
    }
}

void NarrowBand(const Plan& p, const uint8_t* src, ptrdiff_t srcStride, uint8_t* dst,
                ptrdiff_t dstStride, int begin, int end, const Scratch& s) {
    for (int y = begin; y < end; ++y) {
        FillRing(p, src, srcStride, y, s);
        SumGroups(p, s, 0, y, 3 * p.rowLength);
        ConvolveNarrow(p, s, y);
        PackNarrow(p, s.sums, dst + (y - p.targetFirstRow) * dstStride);
    }
}

void Band(const Plan& p, const uint8_t* src, ptrdiff_t srcStride, uint8_t* dst, ptrdiff_t dstStride,
          int begin, int end, const Scratch& s) {
    if (p.narrow) {
        NarrowBand(p, src, srcStride, dst, dstStride, begin, end, s);
        return;
    }
    for (int y = begin; y < end; ++y) {
        FillRing(p, src, srcStride, y, s);
        for (int ch = 0; ch < 3; ++ch) {
            int32_t* acc = s.acc + static_cast<size_t>(ch) * static_cast<size_t>(p.accLength);
            SumGroups(p, s, ch, y, p.rowLength);
            ConvolveSmall(p, s, acc);
            ApplyBig(p, s, ch, y, acc);
            CorrectBorders(p, s, ch, y, acc);
        }
        uint8_t* row = dst + (y - p.targetFirstRow) * dstStride;
        if (p.divisionMode == 0) {
            PackRow<0>(p, s.acc, row, s.packed);
        } else if (p.divisionMode == 1) {
            PackRow<1>(p, s.acc, row, s.packed);
        } else {
            PackRow<2>(p, s.acc, row, s.packed);
        }
    }
}

}  // namespace
