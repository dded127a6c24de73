#pragma once

namespace kelto::platform {

// Whether the user's interface language is Chinese (any region or script),
// from the system locale's first interface language (LANGUAGE / LANG).
bool systemUiLanguageIsChinese();

// Test seam: 1 pretends Chinese, 0 pretends another language, -1 restores
// the real system answer.
void setSystemUiLanguageChineseForTesting(int chinese);

} // namespace kelto::platform
