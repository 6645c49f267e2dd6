#pragma once

// The UNO headers and the few conversions every file of the office back end needs.

#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/beans/UnknownPropertyException.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/frame/XComponentLoader.hpp>
#include <com/sun/star/lang/DisposedException.hpp>
#include <com/sun/star/uno/Exception.hpp>
#include <com/sun/star/uno/Reference.hxx>
#include <com/sun/star/uno/Sequence.hxx>
#include <com/sun/star/uno/XComponentContext.hpp>
#include <initializer_list>
#include <rtl/ustring.hxx>
#include <string>

namespace office {

namespace css = com::sun::star;
using css::uno::Any;
using css::uno::Reference;
using css::uno::Sequence;
using css::uno::UNO_QUERY;
using css::uno::UNO_QUERY_THROW;
using rtl::OUString;

inline OUString toUno(const std::string& text)
{
    return OUString(text.data(), static_cast<sal_Int32>(text.size()), RTL_TEXTENCODING_UTF8);
}

inline std::string fromUno(const OUString& text)
{
    return std::string(rtl::OUStringToOString(text, RTL_TEXTENCODING_UTF8).getStr());
}

inline css::beans::PropertyValue property(const char* name, const Any& value)
{
    css::beans::PropertyValue result;
    result.Name = OUString::createFromAscii(name);
    result.Value = value;
    return result;
}

inline Sequence<css::beans::PropertyValue> properties(std::initializer_list<css::beans::PropertyValue> items)
{
    return Sequence<css::beans::PropertyValue>(items.begin(), static_cast<sal_Int32>(items.size()));
}

// A property's value, or `fallback` where the object has no such property. One call to
// the office: every call is a round trip over the pipe, and text has many portions.
template <typename T> T propertyOr(const Reference<css::beans::XPropertySet>& object, const char* name, T fallback)
{
    if (!object.is()) {
        return fallback;
    }
    T value = fallback;
    try {
        object->getPropertyValue(OUString::createFromAscii(name)) >>= value;
    } catch (const css::beans::UnknownPropertyException&) {
        return fallback;
    }
    return value;
}

} // namespace office
