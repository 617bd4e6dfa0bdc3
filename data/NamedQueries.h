#pragma once
// The catalogue of the data module's named queries: for each component name
// its SQL lines and its declared parameters, in declaration order.

#include "data/Dataset.h"

#include <QString>
#include <QStringList>
#include <vector>

struct ParamDecl {
    QString name;
    FieldType type;
    int size;
};

struct QueryDef {
    QString name;
    QStringList lines;
    std::vector<ParamDecl> params;
};

const std::vector<QueryDef>& namedQueries();
// The definition of that component name; nullptr when there is none.
const QueryDef* findNamedQuery(const QString& name);
