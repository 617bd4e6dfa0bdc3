#pragma once
// Character and paragraph formatting as RTF control words set it within a group.

#include "rtf/RtfControlWords.h"

#include <optional>
#include <QTextCharFormat>

// Character formatting in force; fonts and colours are numbers in the document's tables.
struct RtfCharProps {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    QTextCharFormat::VerticalAlignment vertical = QTextCharFormat::AlignNormal;
    int font = -1;      // -1: the default font
    int halfPoints = 0; // 0: the view's own size
    int foreground = 0; // 0: automatic
    int background = 0; // 0: none

    bool operator==(const RtfCharProps&) const = default;
};

// Applies a character or paragraph formatting word (not \f, whose meaning depends on
// the destination); false when the word is of another kind.
bool applyFormattingWord(RtfWord word, std::optional<int> parameter, RtfCharProps& chars,
                         Qt::Alignment& alignment);
