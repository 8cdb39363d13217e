#!/bin/sh
# Copies the 102 built-in entry icons of the entry editor from Debian's breeze-icon-theme
# (LGPL-3+, 16-pixel icons) and tints the monochrome ones, each with the next colour of a small
# palette, so that neighbours in the icon list differ. Icons whose source is a link to an icon already
# taken are skipped. Run once by hand; the build only reads the copies made here (00.svg to 101.svg).
set -eu
B=/usr/share/icons/breeze
cd "$(dirname "$0")"
rm -f ./*.svg

PALETTE='#1c6bb8 #c8560f #0e7a6d #7a3e9d #b3263e #3b4650 #2d8a2d #a66d00'

SOURCES='
actions/16/globe actions/16/mail-message actions/16/mail-unread actions/16/view-bank
actions/16/password-copy actions/16/lock actions/16/unlock actions/16/key-enter actions/16/user-identity
actions/16/im-user actions/16/system-users actions/16/go-home devices/16/computer devices/16/computer-laptop
devices/16/smartphone devices/16/phone devices/16/tablet devices/16/printer devices/16/camera-photo
devices/16/input-keyboard devices/16/input-mouse devices/16/media-optical devices/16/drive-harddisk
devices/16/drive-removable-media devices/16/network-wired devices/16/network-wireless places/16/network-server
places/16/server-database places/16/folder-cloud actions/16/cloud-upload actions/16/cloud-download
actions/16/games-config-board actions/16/chronometer actions/16/view-calendar actions/16/view-media-artist
actions/16/media-playback-start actions/16/view-pim-contacts actions/16/view-pim-news actions/16/view-pim-notes
actions/16/view-pim-tasks actions/16/view-pim-journal actions/16/mail-attachment actions/16/document-encrypt
actions/16/document-sign actions/16/flag-red actions/16/flag-green actions/16/flag-blue actions/16/flag-yellow
emblems/16/emblem-favorite emblems/16/rating actions/16/bookmarks actions/16/help-about
status/16/dialog-information status/16/dialog-warning status/16/security-high status/16/security-medium
status/16/security-low places/16/folder-documents places/16/folder-download places/16/folder-music
places/16/folder-pictures places/16/folder-videos places/16/folder-development places/16/folder-games
places/16/folder-html places/16/folder-mail places/16/folder-print places/16/folder-public
places/16/folder-remote places/16/folder-favorites actions/16/view-financial-account
actions/16/view-financial-list actions/16/view-currency-list actions/16/taxes-finances actions/16/office-chart-pie
actions/16/office-chart-bar actions/16/view-statistics actions/16/view-media-playlist actions/16/media-album-cover
devices/16/radio actions/16/dialog-messages actions/16/mail-send actions/16/edit-find actions/16/system-search
actions/16/internet-services actions/16/irc-channel-active applets/16/car actions/16/mark-location
actions/16/compass actions/16/games-highscores actions/16/games-achievements actions/16/view-sort actions/16/tag
actions/16/tools actions/16/configure apps/16/preferences-system actions/16/settings-configure
actions/16/code-context actions/16/run-build mimetypes/16/text-html mimetypes/16/application-x-executable
apps/16/utilities-terminal emblems/16/emblem-important places/16/favorites actions/16/love
actions/16/documentation actions/16/help-contents actions/16/news-subscribe actions/16/feed-subscribe
actions/16/photo mimetypes/16/image-x-generic actions/16/view-preview devices/16/camera-video devices/16/monitor
devices/16/audio-input-microphone devices/16/drive-multidisk devices/16/network-vpn
actions/16/dashboard-show actions/16/games-solve
'

n=0
taken=''
set -- $PALETTE
for s in $SOURCES; do
    [ "$n" -lt 102 ] || break
    src=$(readlink -f "$B/$s.svg")
    case " $taken " in *" $src "*) continue ;; esac
    taken="$taken $src"
    colour=$(echo $PALETTE | cut -d' ' -f$((n % 8 + 1)))
    sed -e "s/#232629/$colour/g" "$src" >"$n.svg"
    printf '%s %s\n' "$n" "$s"
    n=$((n + 1))
done >sources.txt
[ "$n" -eq 102 ] || { echo "only $n icons" >&2; exit 1; }

# The editor's buttons: generate a password, copy it, open the link.
mkdir -p buttons
for pair in generate:password-generate copy:password-copy open-link:link; do
    sed -e "s/#232629/#3b4650/g" "$(readlink -f "$B/actions/16/${pair#*:}.svg")" >"buttons/${pair%%:*}.svg"
done
