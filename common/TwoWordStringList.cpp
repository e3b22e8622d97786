/*
 * Stores each pair as one item: Add settles the index, then the second string is attached there.
 */
#include "common/TwoWordStringList.h"

int TTwoWordStringList::AddPair(std::string first, std::string second)
{
    const int index = Add(std::move(first));
    PutObject(index, std::move(second));
    return index;
}

TStringRec TTwoWordStringList::GetPair(int index) const
{
    return TStringRec{Get(index), Objects(index)};
}
