#pragma once

class TMainFormQV_frm;

// File ▸ Import: choose a file, preview what would be imported, import it in one go, reopen the
// lists and offer to delete the file (it holds the passwords in clear).
void RunImport(TMainFormQV_frm& window);
