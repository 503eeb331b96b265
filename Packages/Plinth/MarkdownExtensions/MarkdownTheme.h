/*
 * Holds a set of numbers and flags that QML reads through constant properties, each bound straight
 * to a member. The member initializers are the base look, and a factory may change them before it
 * returns the theme. There are no change signals, so a value altered after QML has read it would
 * not reach the bindings.
 */
#pragma once

#include <QList>
#include <QObject>
#include <QtQml/qqmlregistration.h>

// The look of Markdown texts, as data the QML delegates read. Sizes are relative: "Em" to the current
// font size, "Rem" to the Markdown view's own font size. Weights are CSS weights (600 is semibold).
class MarkdownTheme : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The themes are LocalizedMarkdown.theme and LocalizedMarkdown.baseTheme")

    Q_PROPERTY(qreal inlineCodeScale MEMBER m_inlineCodeScale CONSTANT)
    Q_PROPERTY(QList<qreal> headingScales MEMBER m_headingScales CONSTANT)
    Q_PROPERTY(int headingWeight MEMBER m_headingWeight CONSTANT)
    Q_PROPERTY(qreal headingTopMarginRem MEMBER m_headingTopMarginRem CONSTANT)
    Q_PROPERTY(qreal headingBottomMarginRem MEMBER m_headingBottomMarginRem CONSTANT)
    Q_PROPERTY(qreal paragraphLineSpacingEm MEMBER m_paragraphLineSpacingEm CONSTANT)
    Q_PROPERTY(qreal paragraphTopMarginEm MEMBER m_paragraphTopMarginEm CONSTANT)
    Q_PROPERTY(qreal paragraphBottomMarginEm MEMBER m_paragraphBottomMarginEm CONSTANT)
    Q_PROPERTY(bool quoteItalic MEMBER m_quoteItalic CONSTANT)
    Q_PROPERTY(qreal quoteLeadingInsetEm MEMBER m_quoteLeadingInsetEm CONSTANT)
    Q_PROPERTY(qreal quoteTrailingInsetEm MEMBER m_quoteTrailingInsetEm CONSTANT)
    Q_PROPERTY(qreal codeBlockScale MEMBER m_codeBlockScale CONSTANT)
    Q_PROPERTY(qreal codeBlockLineSpacingEm MEMBER m_codeBlockLineSpacingEm CONSTANT)
    Q_PROPERTY(qreal codeBlockLeadingInsetRem MEMBER m_codeBlockLeadingInsetRem CONSTANT)
    Q_PROPERTY(qreal codeBlockTopMarginEm MEMBER m_codeBlockTopMarginEm CONSTANT)
    Q_PROPERTY(qreal codeBlockBottomMarginEm MEMBER m_codeBlockBottomMarginEm CONSTANT)
    Q_PROPERTY(qreal listItemBottomInsetEm MEMBER m_listItemBottomInsetEm CONSTANT)
    Q_PROPERTY(qreal tableTopMarginEm MEMBER m_tableTopMarginEm CONSTANT)
    Q_PROPERTY(qreal tableBottomMarginEm MEMBER m_tableBottomMarginEm CONSTANT)
    Q_PROPERTY(int tableHeaderWeight MEMBER m_tableHeaderWeight CONSTANT)
    Q_PROPERTY(qreal tableCellLineSpacingEm MEMBER m_tableCellLineSpacingEm CONSTANT)
    Q_PROPERTY(qreal tableCellHorizontalInsetEm MEMBER m_tableCellHorizontalInsetEm CONSTANT)
    Q_PROPERTY(qreal tableCellVerticalInsetEm MEMBER m_tableCellVerticalInsetEm CONSTANT)
    Q_PROPERTY(qreal thematicBreakMarginEm MEMBER m_thematicBreakMarginEm CONSTANT)

public:
    // The renderer's own look, for Markdown that no theme was set on.
    static MarkdownTheme* createBase(QObject* parent);
    // The look of the localized Markdown texts: the base with headings, paragraphs, quotes, code,
    // list items, tables and rules changed.
    static MarkdownTheme* createLocalized(QObject* parent);

private:
    // Private, so themes come from the two factories. The parent given there owns the theme; with
    // a null parent the caller does.
    explicit MarkdownTheme(QObject* parent);

    qreal m_inlineCodeScale = 0.94;
    // One entry for each heading level from 1 to 6, at index level - 1. For a 12 pt body, level 2
    // is 12 * 1.5 = 18 pt.
    QList<qreal> m_headingScales{2.0, 1.5, 1.25, 1.0, 0.875, 0.85};
    int m_headingWeight = 700;
    // In rem, so the gap does not grow with the heading's own size: with a 16 px view font it is
    // 16 px, where 1 em of a level 1 heading would be 32 px.
    qreal m_headingTopMarginRem = 1.0;
    qreal m_headingBottomMarginRem = 0.5;
    qreal m_paragraphLineSpacingEm = 0.0;
    qreal m_paragraphTopMarginEm = 0.0;
    qreal m_paragraphBottomMarginEm = 1.0;
    bool m_quoteItalic = false;
    // With a 16 px font the quoted blocks start 16 px in; the localized theme doubles that.
    qreal m_quoteLeadingInsetEm = 1.0;
    qreal m_quoteTrailingInsetEm = 0.0;
    qreal m_codeBlockScale = 0.94;
    qreal m_codeBlockLineSpacingEm = 0.0;
    // In rem, so the smaller code font does not shrink it: 0.5 * 16 px = 8 px, against 7.52 px if
    // it were taken from the code font.
    qreal m_codeBlockLeadingInsetRem = 0.5;
    qreal m_codeBlockTopMarginEm = 0.0;
    qreal m_codeBlockBottomMarginEm = 1.0;
    qreal m_listItemBottomInsetEm = 0.25;
    qreal m_tableTopMarginEm = 0.0;
    qreal m_tableBottomMarginEm = 1.0;
    int m_tableHeaderWeight = 700;
    qreal m_tableCellLineSpacingEm = 0.0;
    qreal m_tableCellHorizontalInsetEm = 0.5;
    qreal m_tableCellVerticalInsetEm = 0.25;
    // Applies on both sides of the rule, so a 16 px font leaves 16 px above it and 16 px below.
    qreal m_thematicBreakMarginEm = 1.0;
};
