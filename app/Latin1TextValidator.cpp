/*
 * Checks text against a length limit and the Latin-1 range, never answering Intermediate; empty
 * text passes unless the limit is negative.
 */
#include "Latin1TextValidator.h"

namespace {

constexpr char16_t kLastLatin1 = 0xFF;

}  // namespace

TLatin1TextValidator::TLatin1TextValidator(int maxLength, QObject* parent)
    : QValidator(parent), m_maxLength(maxLength) {}

QValidator::State TLatin1TextValidator::validate(QString& input, int& /*pos*/) const {
    if (input.size() > m_maxLength)
        return Invalid;
    for (const QChar c : input)
        if (c.unicode() > kLastLatin1)
            return Invalid;
    return Acceptable;
}
