#ifndef MILVOR2_HARDWARELABEL_H
#define MILVOR2_HARDWARELABEL_H

#include <QString>

// The operator's label for a key of the controller's hardware list
// ("system extra hardware h<n>"): "cpu_name" becomes "CPU name" and so on,
// whatever the key's letter case and surrounding blanks. A key without a
// label comes back exactly as given. Shared with the update wizard, which
// shows the same list.
QString hardwareLabel(const QString &key);

#endif
