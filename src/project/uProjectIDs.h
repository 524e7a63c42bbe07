#pragma once

#include <cstdint>
#include <functional>

/// Draws values from 0 to 2147483646 with the platform's generator until acceptable
/// answers true for one; the caller makes sure such a value exists.
uint32_t DrawNewID(const std::function<bool(uint32_t)> &acceptable);
