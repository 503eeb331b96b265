/*
 * Builds the two ready-made themes: the base one is the header's defaults untouched, the localized
 * one overwrites them before the object is handed out.
 */
#include "MarkdownTheme.h"

MarkdownTheme::MarkdownTheme(QObject* parent)
    : QObject(parent) {}

MarkdownTheme* MarkdownTheme::createBase(QObject* parent) {
    return new MarkdownTheme(parent);
}

MarkdownTheme* MarkdownTheme::createLocalized(QObject* parent) {
    auto* theme = new MarkdownTheme(parent);
    // Each field is set here, even where the value equals the default, so changing a default in
    // the header leaves this theme as it is.
    theme->m_inlineCodeScale = 0.94;
    // For a 12 pt body, a level 2 heading is 12 * 1.7 = 20.4 pt.
    theme->m_headingScales = {2.0, 1.7, 1.17, 1.0, 0.83, 0.67};
    theme->m_headingWeight = 600;
    theme->m_headingTopMarginRem = 1.5;
    theme->m_headingBottomMarginRem = 1.0;
    theme->m_paragraphLineSpacingEm = 0.15;
    theme->m_paragraphTopMarginEm = 0.0;
    theme->m_paragraphBottomMarginEm = 1.0;
    theme->m_quoteItalic = true;
    theme->m_quoteLeadingInsetEm = 2.0;
    theme->m_quoteTrailingInsetEm = 1.0;
    theme->m_codeBlockScale = 0.94;
    theme->m_codeBlockLineSpacingEm = 0.15;
    theme->m_codeBlockLeadingInsetRem = 1.0;
    theme->m_codeBlockTopMarginEm = 0.0;
    theme->m_codeBlockBottomMarginEm = 1.0;
    theme->m_listItemBottomInsetEm = 0.45;
    theme->m_tableTopMarginEm = 0.0;
    theme->m_tableBottomMarginEm = 1.0;
    theme->m_tableHeaderWeight = 600;
    theme->m_tableCellLineSpacingEm = 0.15;
    theme->m_tableCellHorizontalInsetEm = 0.72;
    theme->m_tableCellVerticalInsetEm = 0.35;
    theme->m_thematicBreakMarginEm = 2.0;
    return theme;
}
