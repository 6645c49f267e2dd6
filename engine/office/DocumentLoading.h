#pragma once

// Loading a file into a text document of the office without a window. Nothing is laid
// out: the back end reads and changes the text model only, and for a large document the
// layout costs more than reading the file. Internal to engine/office.

#include "engine/office/Uno.h"

#include <com/sun/star/lang/XComponent.hpp>
#include <com/sun/star/task/XInteractionHandler.hpp>
#include <cppuhelper/implbase1.hxx>
#include <string>

namespace office {

// Answers every question the office asks while detecting or loading with "cancel", so
// that nothing waits for a person; a password question marks the document encrypted.
class Unattended : public cppu::WeakImplHelper1<css::task::XInteractionHandler> {
public:
    void SAL_CALL handle(const Reference<css::task::XInteractionRequest>& request) override;
    bool askedForPassword() const { return m_askedForPassword; }

private:
    bool m_askedForPassword = false;
};

// The filter that reads a file, as the office's own detection picks it.
struct FilterInfo {
    OUString name;          // empty: no filter reads the file
    std::string uiName;     // its name for people
    OUString service;       // the kind of document it makes
    bool canExport = false; // whether it writes too (the Word 6/95 and WordPerfect filters only read)

    bool makesText() const { return service.startsWith("com.sun.star.text."); }
};

OUString fileUrl(const std::string& path);

FilterInfo detectFilter(const Reference<css::uno::XComponentContext>& context, const OUString& url,
                        Unattended& handler);
FilterInfo namedFilter(const Reference<css::uno::XComponentContext>& context, const OUString& name);

// Loads the file with the filter into a new document of the filter's kind; macros never
// run, links are never updated. Empty where the filter fails or a question was cancelled.
Reference<css::lang::XComponent> loadWithoutWindow(const Reference<css::uno::XComponentContext>& context,
                                                   const OUString& url, const FilterInfo& filter, Unattended& handler,
                                                   bool readOnly);

} // namespace office
