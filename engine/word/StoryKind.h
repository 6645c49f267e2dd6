#pragma once

namespace word {

// The stories a font change reaches: the main text, the headers, the footers, or the
// text of one text box.
enum class StoryKind { Main, Header, Footer, TextBox };

} // namespace word
