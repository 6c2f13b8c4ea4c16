/*
 * Builds a runtime-class tree with the declare and implement macros, CDerivedThing under
 * CBaseThing under CObject and COtherThing beside them, and checks that IsKindOf holds for a class
 * and each base above it.
 */
#include <gtest/gtest.h>

#include "platform/afx/Object.h"

class CBaseThing : public CObject
{
    DECLARE_DYNAMIC(CBaseThing)
};
class CDerivedThing : public CBaseThing
{
    DECLARE_DYNAMIC(CDerivedThing)
};
class COtherThing : public CObject
{
    DECLARE_DYNAMIC(COtherThing)
};
IMPLEMENT_DYNAMIC(CBaseThing, CObject)
IMPLEMENT_DYNAMIC(CDerivedThing, CBaseThing)
IMPLEMENT_DYNAMIC(COtherThing, CObject)

namespace
{

TEST(CObject, IsKindOfWalksTheBaseChain)
{
    CDerivedThing d;
    const CObject* o = &d;
    EXPECT_TRUE(o->IsKindOf(RUNTIME_CLASS(CDerivedThing)));
    EXPECT_TRUE(o->IsKindOf(RUNTIME_CLASS(CBaseThing)));
    EXPECT_TRUE(o->IsKindOf(RUNTIME_CLASS(CObject)));
    EXPECT_FALSE(o->IsKindOf(RUNTIME_CLASS(COtherThing)));
    CBaseThing b;
    EXPECT_FALSE(b.IsKindOf(RUNTIME_CLASS(CDerivedThing)));
    // The name comes from the most derived class even when read through a CObject pointer.
    EXPECT_STREQ(o->GetRuntimeClass()->m_lpszClassName, "CDerivedThing");
}
} // namespace
