import DesktopUI
import Plinth.MarkdownExtensions

// A Markdown text from the localization tables, looked up by key each time it is drawn; the default text
// stands in while no table has the key. The theme is the one the caller passes.
MarkdownView {
    required property string key
    required property string defaultText
    property string translatorComment

    markdown: Texts.text(key, defaultText, translatorComment)
}
