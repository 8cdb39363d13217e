#!/bin/sh
# Copies the command icons from Debian's breeze-icon-theme (LGPL-3+) into this folder and tints the
# monochrome ones by ribbon group. Run once by hand; the build only reads the copies made here.
set -eu
B=/usr/share/icons/breeze
cd "$(dirname "$0")"

ITEMS='#1c6bb8'    # Items group: blue
SEARCH='#0e7a6d'   # Search group: teal
VIEW='#7a3e9d'     # View group: purple
SECURITY='#c8560f' # Security group: orange
PLAIN='#3b4650'    # menus and toolbars: slate

copy() { # target source colour
    src=$(readlink -f "$B/$2")
    sed -e "s/#232629/$3/g" "$src" >"$1.svg"
}

copy new              actions/22/document-new.svg            "$ITEMS"
copy new-password     status/22/dialog-password.svg          "$ITEMS"
copy new-credit-card  actions/22/skrooge_credit_card.svg     "$ITEMS"
copy edit             actions/22/document-edit.svg           "$ITEMS"
copy delete           actions/22/edit-delete.svg             "$ITEMS"
copy print-preview    actions/22/document-print-preview.svg  "$ITEMS"
copy instant-search   actions/22/edit-find.svg               "$SEARCH"
copy show-all         actions/22/view-list-details.svg       "$SEARCH"
copy find-all         actions/22/edit-find-replace.svg       "$SEARCH"
copy quick-filter     actions/22/view-filter.svg             "$SEARCH"
copy group-by         actions/22/view-group.svg              "$VIEW"
copy unmask           actions/22/password-show-on.svg        "$VIEW"
copy clear-clipboard  actions/22/edit-clear-all.svg          "$SECURITY"
copy lock             actions/22/lock.svg                    "$SECURITY"
copy one-time-code    actions/22/chronometer.svg             "$SECURITY"
copy copy-username    actions/22/username-copy.svg           "$PLAIN"
copy copy-password    actions/22/password-copy.svg           "$PLAIN"
copy new-database     places/22/server-database.svg          "$PLAIN"
copy change-password  actions/22/database-change-key.svg     "$PLAIN"
copy backup           actions/22/backup.svg                  "$PLAIN"
copy restore          actions/22/document-revert.svg         "$PLAIN"
copy export           actions/22/document-export.svg         "$PLAIN"
copy options          actions/22/configure.svg               "$PLAIN"
copy exit             actions/22/application-exit.svg        "$PLAIN"
copy about            actions/22/help-about.svg              "$PLAIN"
copy touch-mode       devices/22/input-touchscreen.svg       "$PLAIN"
copy social           actions/22/social.svg                  "$PLAIN"
copy feedback         actions/22/mail-message-new.svg          "$PLAIN"
copy help             actions/22/help-contents.svg           "$PLAIN"
copy folder           actions/22/document-open-folder.svg    "$PLAIN"
copy copy             actions/22/edit-copy.svg               "$PLAIN"
copy call             actions/22/call-start.svg              "$PLAIN"
copy web              actions/22/globe.svg                   "$PLAIN"
copy import           actions/22/document-import.svg        "$PLAIN"
copy health           status/22/security-high.svg            "$PLAIN"
