#pragma once

#include <string>

#include "device/ExchangeObserver.h"

// Why an exchange failed, in words for the person at the module: "the module
// did not answer in time". A phrase, not a sentence, so that the command
// line's trace and the window's message can each set it in their own way.
// Empty for an exchange that did not fail.
std::string FailureCause(const TExchangeSummary& summary);
