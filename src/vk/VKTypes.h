#pragma once

#include <QString>

namespace sonaris {

// One friend of the logged-in user.
struct TVKFriend {
    int Id = 0;
    QString Name; // as the site sends it
};

// One file cut from a result or list page, before it joins the catalogue.
struct TVKAudioEntry {
    QString Artist;
    QString Title;
    QString URL;
    int Duration = 0; // seconds
};

} // namespace sonaris
