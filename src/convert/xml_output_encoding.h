#pragma once
// The encoding an XML file is written in: the one its prolog names. The export
// builds every line as UTF-8 and hands it here; a character the encoding has
// no byte for is written as a decimal character reference (&#8364;), or as "?"
// where references mean nothing (in a comment).
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace rivel {

class XmlOutputEncoding {
public:
    // UTF-8, the encoding of a prolog without a declaration.
    XmlOutputEncoding();
    ~XmlOutputEncoding();
    XmlOutputEncoding(XmlOutputEncoding&&) noexcept;
    XmlOutputEncoding& operator=(XmlOutputEncoding&&) noexcept;

    // The encoding an XML declaration names ("ISO-8859-1", "Shift_JIS", "EUC_JP",
    // "UTF-16"); none when the name is no encoding name or this system cannot
    // write it (there is no "ISO-8859-12").
    static std::optional<XmlOutputEncoding> named(std::string_view name);

    bool isUtf8() const { return kind_ == Kind::Utf8; }
    // Bytes the file starts with: the byte order mark of UTF-16, else nothing.
    std::string_view start() const;

    enum class Unwritable { Reference, Question };
    // Appends `utf8` in this encoding to `out`.
    void append(std::string_view utf8, std::string& out, Unwritable unwritable = Unwritable::Reference);
    // True when the encoding has bytes for `c` (names may only use such characters).
    bool canWrite(char32_t c);

private:
    enum class Kind { Utf8, AsciiBased, Wide };
    struct Converter;
    void convert(std::string_view utf8, std::string& out, Unwritable unwritable);

    Kind kind_ = Kind::Utf8;
    std::unique_ptr<Converter> converter_;
    std::map<char32_t, bool> writable_;
};

}  // namespace rivel
