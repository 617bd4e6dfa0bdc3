#pragma once
// The RTF control words the reader acts on, looked up by name.

#include <string_view>

enum class RtfWord {
    Unknown,
    // Document
    AnsiCodePage,
    PcCodePage,
    PcaCodePage,
    MacCodePage,
    DefaultFont,
    Binary,
    // Destinations
    FontTable,
    ColorTable,
    Ignored,
    // Font and colour table entries
    Font,
    Charset,
    Red,
    Green,
    Blue,
    // Character formatting
    Plain,
    Bold,
    Italic,
    Underline,
    UnderlineNone,
    Strike,
    FontSize,
    Foreground,
    Background,
    Superscript,
    Subscript,
    NoSuperSub,
    // Paragraphs
    ParagraphDefault,
    AlignLeft,
    AlignCenter,
    AlignRight,
    AlignJustify,
    // Text
    Paragraph,
    Line,
    Tab,
    Character,
    UnicodeSkip,
    Unicode,
};

struct RtfControlWord {
    RtfWord word = RtfWord::Unknown;
    char16_t character = 0; // what RtfWord::Character writes
};

RtfControlWord lookUpRtfWord(std::string_view name);
