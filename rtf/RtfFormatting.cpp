/*
 * Applies one control word to a group's character properties or paragraph alignment in place. It
 * returns whether the word was one of these, so that the parser stops there. Toggle words take a
 * missing parameter as on and 0 as off; the other words read their parameter as a number, 0 when
 * absent.
 */
#include "rtf/RtfFormatting.h"

#include <algorithm>

namespace {

// Sizes in half-points. From 1638 pt, the largest that RTF writers produce, down to
// 2 pt: below that Qt's layout of superscripts computes a size of zero.
constexpr int kMinHalfPoints = 4;
constexpr int kMaxHalfPoints = 3276;

} // namespace

bool applyFormattingWord(RtfWord word, std::optional<int> parameter, RtfCharProps& chars,
                         Qt::Alignment& alignment) {
    const int value = parameter.value_or(0);
    const bool on = parameter.value_or(1) != 0; // \b is \b1, \b0 switches off
    using W = RtfWord;
    switch (word) {
    case W::Plain:
        // \plain returns every character property to its default, including font -1 and the
        // automatic colours.
        chars = RtfCharProps{};
        break;
    case W::Bold:
        chars.bold = on;
        break;
    case W::Italic:
        chars.italic = on;
        break;
    case W::Underline:
        chars.underline = on;
        break;
    case W::UnderlineNone:
        chars.underline = false;
        break;
    case W::Strike:
        chars.strike = on;
        break;
    case W::FontSize:
        // E.g. \fs24 stays 24, \fs1 becomes 4, \fs5000 becomes 3276, and \fs0 or a bare \fs gives
        // 0, the view's own size.
        chars.halfPoints = value > 0 ? std::clamp(value, kMinHalfPoints, kMaxHalfPoints) : 0;
        break;
    case W::Foreground:
        // The index is stored as given; the writer treats 0, negative and out-of-table indexes as
        // no colour.
        chars.foreground = value;
        break;
    case W::Background:
        chars.background = value;
        break;
    case W::Superscript:
        // \super0 returns to normal even after \sub, because both share one field.
        chars.vertical = on ? QTextCharFormat::AlignSuperScript : QTextCharFormat::AlignNormal;
        break;
    case W::Subscript:
        chars.vertical = on ? QTextCharFormat::AlignSubScript : QTextCharFormat::AlignNormal;
        break;
    case W::NoSuperSub:
        chars.vertical = QTextCharFormat::AlignNormal;
        break;
    case W::ParagraphDefault:
        // \pard resets the alignment only; the character properties stay.
        alignment = Qt::AlignLeft;
        break;
    case W::AlignLeft:
        alignment = Qt::AlignLeft;
        break;
    case W::AlignCenter:
        alignment = Qt::AlignHCenter;
        break;
    case W::AlignRight:
        alignment = Qt::AlignRight;
        break;
    case W::AlignJustify:
        alignment = Qt::AlignJustify;
        break;
    // Returning false leaves the word to the caller's own switch.
    default:
        return false;
    }
    return true;
}
