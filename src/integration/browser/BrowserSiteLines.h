#pragma once

#include <QString>
#include <QStringList>

// The browser sites an entry's owner allowed or denied once and for all, kept as lines of its notes:
//     browser-site: allow login.example.com
//     browser-site: deny tracker.example.net
// Lines are found and changed here only; other text, blank lines and letter case around them survive.
// A line that does not read as one of these two forms decides nothing.
class BrowserSiteLines
{
public:
    enum class Decision
    {
        None,
        Allow,
        Deny
    };

    // The decision these notes hold for a host (the last line for it counts).
    static Decision For(const QString& notes, const QString& host);
    // The notes with the decision for that host on one line (replacing earlier lines for it).
    static QString Put(const QString& notes, const QString& host, Decision decision);
    // The notes without any line for that host.
    static QString Remove(const QString& notes, const QString& host);
    // The notes without any site line.
    static QString RemoveAll(const QString& notes);
    // Every host with a working line, as "allow host" or "deny host", for the editor's list.
    static QStringList Lines(const QString& notes);

    // True when the line is a working site line; host and decision are filled then.
    static bool Parse(const QString& line, QString* host, Decision* decision);
};
