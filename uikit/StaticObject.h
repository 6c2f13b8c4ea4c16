#pragma once

// The singleton base of the toolkit's process-wide objects (fonts, theme store):
// one instance per process, built on first use. Start-up asks for them in a fixed
// order right after the application object exists.

template <class T> class CStaticObject
{
public:
    virtual ~CStaticObject() = default;

    static T& GetInstance()
    {
        static T instance;
        return instance;
    }
};
