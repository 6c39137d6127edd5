#pragma once

#include <cmath>
#include <optional>

namespace kw::onesize {

// One dimension of the resize dialog: a value shown in pixels or in percent of the picture's
// size along that axis (its base, the 100 % value). Halves round to even. The values are the
// positions in the dialog's unit list.
enum class Unit : int { Points = 0, Percent = 1 };

struct Limits {
    double minimum;
    double maximum;
    int decimals;
};
inline constexpr Limits kPointLimits{1, 10240, 0};
inline constexpr Limits kPercentLimits{1, 1600, 2};

inline Limits LimitsOf(Unit unit) {
    return unit == Unit::Percent ? kPercentLimits : kPointLimits;
}

// The size in pixels that a value in the given unit stands for.
inline int PointsOf(double value, Unit unit, int base) {
    return static_cast<int>(std::nearbyint(unit == Unit::Percent ? value * base / 100.0 : value));
}

// The percentage of the base; 100 when the value cannot be read or there is no base.
inline double PercentOf(std::optional<double> value, Unit unit, int base) {
    if (!value || base == 0) {
        return 100.0;
    }
    return unit == Unit::Percent ? *value : *value * 100.0 / base;
}

// The value that shows a percentage of the base in the given unit.
inline double ValueFor(double percent, Unit unit, int base) {
    return unit == Unit::Percent ? percent : percent / 100.0 * base;
}

}  // namespace kw::onesize
