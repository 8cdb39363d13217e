#pragma once

// "ClearClipboardSeconds" (section "Options"): seconds after a copy until the clipboard is cleared,
// 0 for never; 30 while it was never set.
int ReadClearClipboardSeconds();
