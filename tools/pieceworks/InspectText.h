#pragma once

#include <cstdio>

#include "InspectJson.h"

/// A readable summary of an inspect view: simple values one per line, byte blocks as
/// size and digest, lists as their length with one line per entry.
void PrintSummary(FILE *out, const TJson &view);
