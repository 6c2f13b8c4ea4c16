#pragma once

// Run-time class information for the window classes: each class that declares
// itself dynamic gets one CRuntimeClass record naming its base, so IsKindOf
// walks the chain without compiler RTTI names.

#include "platform/win/WinTypes.h"

class CObject;

struct CRuntimeClass
{
    const char* m_lpszClassName;
    int m_nObjectSize;
    const CRuntimeClass* m_pBaseClass;

    BOOL IsDerivedFrom(const CRuntimeClass* base) const;
};

class CObject
{
public:
    virtual ~CObject() = default;
    virtual const CRuntimeClass* GetRuntimeClass() const;
    BOOL IsKindOf(const CRuntimeClass* cls) const;

    static const CRuntimeClass classCObject;

protected:
    CObject() = default;
};

#define RUNTIME_CLASS(name) (&name::class##name)

#define DECLARE_DYNAMIC(name)                                                                                \
public:                                                                                                      \
    static const CRuntimeClass class##name;                                                                  \
    const CRuntimeClass* GetRuntimeClass() const override;

#define IMPLEMENT_DYNAMIC(name, base)                                                                        \
    const CRuntimeClass name::class##name = {#name, sizeof(name), RUNTIME_CLASS(base)};                      \
    const CRuntimeClass* name::GetRuntimeClass() const                                                       \
    {                                                                                                        \
        return RUNTIME_CLASS(name);                                                                          \
    }

// The layer creates no object from its class record, so the dynamic-creation
// forms declare the same information.
#define DECLARE_DYNCREATE(name) DECLARE_DYNAMIC(name)
#define IMPLEMENT_DYNCREATE(name, base) IMPLEMENT_DYNAMIC(name, base)
