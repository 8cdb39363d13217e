/*
 * Zeroes the characters only when no other text shares the buffer, then empties the text.
 */
#include "security/UnsharedText.h"

#include <cstring>

void WipeUnsharedText(QString& text)
{
    if (!text.isEmpty() && !text.data_ptr().isShared())
        std::memset(static_cast<void*>(text.data()), 0, size_t(text.size()) * sizeof(QChar));
    text.clear();
}
