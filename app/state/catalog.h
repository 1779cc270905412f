#pragma once

#include <QList>
#include <QString>

namespace tolvane {

// The built-in catalog folded into every list once (AppState::mergeCatalog).
struct CatalogCategory
{
    QString id;
    QString name;
    QString icon;
};

struct CatalogProgram
{
    QString category;
    QString source; // "winget", or "msstore" for Store product ids
    QString id;
    QString name;
};

// The catalog's categories and programs, in their fixed order (programs missing from a list
// are appended in this order).
const QList<CatalogCategory> &catalogCategories();
const QList<CatalogProgram> &catalogPrograms();

} // namespace tolvane
