/*
 * Maps an exchange summary to a phrase by its failure alone, except that a refusal also quotes the
 * acknowledgement and unexpected data also quotes the reply size. These two fields are filled in
 * only when a reply frame was found.
 */
#include "device/ExchangeFailureText.h"

#include <cstdio>

std::string FailureCause(const TExchangeSummary& summary) {
    switch (summary.Failure) {
        case TExchangeFailure::Busy:
            return "another program (a window or a zorvan-wifi) is using the module; nothing was "
                   "sent; try again once it is done";
        case TExchangeFailure::LockDenied:
            return "the system denies this program the module's lock, which a program of "
                   "another user or one run as administrator made for itself; nothing was "
                   "sent; try again once that program has ended";
        case TExchangeFailure::WriteFailed:
            return "the request could not be sent to the module";
        case TExchangeFailure::DeviceGone:
            return "the module is no longer plugged in";
        case TExchangeFailure::NoReply:
            return "the module did not answer in time";
        case TExchangeFailure::StaleReply:
            return "the module did not answer in time; an answer to an earlier request came "
                   "too late and was thrown away (the module answers late)";
        case TExchangeFailure::DamagedFrame:
            return "the module's answer arrived damaged";
        case TExchangeFailure::Refused: {
            // The finished phrase takes 52 bytes with its terminator, so a longer wording has to
            // be checked against this size. An acknowledgement of 5 reads "05".
            char text[80];
            std::snprintf(text, sizeof text,
                          "the module refused the request (acknowledgement %02X)",
                          static_cast<unsigned>(summary.Ack));
            return text;
        }
        // For a save any reply data is unexpected, so three bytes give "(3 data bytes)"; for a
        // load it is a size other than the read image's.
        case TExchangeFailure::UnexpectedData:
            return "the module's answer was not the one asked for (" +
                   std::to_string(summary.ReplyDataSize) + " data bytes)";
        // No default label: success leaves the switch and gets the empty text below.
        case TExchangeFailure::None:
            break;
    }
    return {};
}
