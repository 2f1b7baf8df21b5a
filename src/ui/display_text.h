#pragma once
// Record bytes as the text a widget shows, and typed text back as bytes, in the
// display encoding. Bytes that do not decode survive the round trip.
#include <QString>
#include <string>
#include <string_view>

#include "core/encoding.h"

namespace rivel::ui {

inline QString decodeText(const Encoding& encoding, std::string_view bytes) {
    const std::u16string text = encoding.toUtf16(bytes);
    return QString(reinterpret_cast<const QChar*>(text.data()), qsizetype(text.size()));
}

inline std::string encodeText(const Encoding& encoding, const QString& text) {
    return encoding.fromUtf16(
        std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()), std::size_t(text.size())));
}

}  // namespace rivel::ui
