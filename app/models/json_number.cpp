#include "json_number.h"

#include <algorithm>
#include <cstddef>
#include <limits>
#include <string>

namespace json {

std::optional<std::int64_t> truncatedNumber(std::string_view text)
{
    std::size_t at = 0;
    const bool negative = at < text.size() && text[at] == '-';
    if (negative)
        ++at;

    // The significant digits, without leading zeros, and the power of ten they are scaled by.
    std::string digits;
    std::int64_t scale = 0;
    const auto isDigit = [&](std::size_t i) { return i < text.size() && text[i] >= '0' && text[i] <= '9'; };
    for (; isDigit(at); ++at)
        if (!digits.empty() || text[at] != '0')
            digits.push_back(text[at]);
    if (at < text.size() && text[at] == '.')
        for (++at; isDigit(at); ++at) {
            if (!digits.empty() || text[at] != '0')
                digits.push_back(text[at]);
            --scale;
        }
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        ++at;
        const bool negativeExponent = at < text.size() && text[at] == '-';
        if (at < text.size() && (text[at] == '-' || text[at] == '+'))
            ++at;
        // Saturated: any exponent this large already decides the outcome.
        constexpr std::int64_t saturated = std::int64_t(1) << 40;
        std::int64_t exponent = 0;
        for (; isDigit(at); ++at)
            exponent = std::min(saturated, exponent * 10 + (text[at] - '0'));
        scale += negativeExponent ? -exponent : exponent;
    }
    if (digits.empty())
        return 0;

    // The integral digits: the fraction's digits dropped, or zeros appended.
    const std::int64_t integralLength = std::int64_t(digits.size()) + scale;
    if (integralLength <= 0)
        return 0;
    // 2^63 has 19 digits; anything longer is out of range.
    if (integralLength > 19)
        return std::nullopt;
    std::uint64_t magnitude = 0;
    for (std::int64_t i = 0; i < integralLength; ++i)
        magnitude = magnitude * 10 + std::uint64_t(i < std::int64_t(digits.size()) ? digits[std::size_t(i)] - '0' : 0);

    constexpr std::uint64_t largest = std::uint64_t(std::numeric_limits<std::int64_t>::max());
    if (negative) {
        if (magnitude > largest + 1)
            return std::nullopt;
        return magnitude == largest + 1 ? std::numeric_limits<std::int64_t>::min() : -std::int64_t(magnitude);
    }
    if (magnitude > largest)
        return std::nullopt;
    return std::int64_t(magnitude);
}

} // namespace json
