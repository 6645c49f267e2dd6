/*
 * Finds which import filter reads a file, describes that filter, and loads the file into a new
 * document without a window. `fileUrl` turns a path into the URL the other functions take.
 * `detectFilter` runs the office's type detection, then hands the filter name it finds to
 * `namedFilter`, which reads the filter's flags, document service and display name.
 * `loadWithoutWindow` creates an empty document of that service and loads the URL into it. One
 * `Unattended` handler can be passed to both detection and loading, so after both its
 * `askedForPassword` tells whether either step met a password.
 */
#include "engine/office/DocumentLoading.h"

#include "engine/word/WordApi.h"

#include <com/sun/star/container/XNameAccess.hpp>
#include <com/sun/star/document/MacroExecMode.hpp>
#include <com/sun/star/document/UpdateDocMode.hpp>
#include <com/sun/star/document/XTypeDetection.hpp>
#include <com/sun/star/frame/XLoadable.hpp>
#include <com/sun/star/lang/XMultiComponentFactory.hpp>
#include <com/sun/star/task/PasswordRequest.hpp>
#include <com/sun/star/task/XInteractionAbort.hpp>
#include <com/sun/star/util/XCloseable.hpp>
#include <filesystem>
#include <osl/file.hxx>

namespace office {

namespace {

constexpr sal_Int32 filterCanExport = 0x2;

Reference<css::uno::XInterface> create(const Reference<css::uno::XComponentContext>& context, const OUString& service)
{
    return context->getServiceManager()->createInstanceWithContext(service, context);
}

} // namespace

// The password flag is set before anything is cancelled, so a request that offers no abort still
// counts. Only the first abort continuation is selected; a request with none gets no answer at
// all.
void Unattended::handle(const Reference<css::task::XInteractionRequest>& request)
{
    css::task::PasswordRequest passwordRequest;
    // Extraction succeeds only when the request carries a password request.
    if (request->getRequest() >>= passwordRequest) {
        m_askedForPassword = true;
    }
    for (const auto& continuation : request->getContinuations()) {
        const Reference<css::task::XInteractionAbort> abort(continuation, UNO_QUERY);
        if (abort.is()) {
            abort->select();
            return;
        }
    }
}

OUString fileUrl(const std::string& path)
{
    OUString url;
    // A relative path is resolved against the current working directory; the file need not exist
    // yet.
    const std::string absolute = std::filesystem::absolute(path).string();
    if (osl::FileBase::getFileURLFromSystemPath(toUno(absolute), url) != osl::FileBase::E_None) {
        throw word::Error("\"" + path + "\" is not a path the office can use.");
    }
    return url;
}

// Deep detection, as the office's desktop does before it loads a file: the extension
// alone would take an RTF named .doc for a Word document.
FilterInfo detectFilter(const Reference<css::uno::XComponentContext>& context, const OUString& url, Unattended& handler)
{
    const Reference<css::document::XTypeDetection> detection(create(context, "com.sun.star.document.TypeDetection"),
                                                             UNO_QUERY_THROW);
    // Not const: deep detection takes the descriptor in and out and can add the chosen
    // `FilterName` to it, which the loop below reads.
    Sequence<css::beans::PropertyValue> descriptor =
        properties({property("URL", Any(url)),
                    property("InteractionHandler", Any(Reference<css::task::XInteractionHandler>(&handler)))});
    // An empty type name means no type matched; the default `FilterInfo` has an empty name,
    // meaning no filter reads the file.
    if (detection->queryTypeByDescriptor(descriptor, true).isEmpty()) {
        return {};
    }
    OUString filter;
    // Where detection added no `FilterName`, `filter` stays empty and the result is again an empty
    // `FilterInfo`.
    for (const auto& item : descriptor) {
        if (item.Name == "FilterName") {
            item.Value >>= filter;
        }
    }
    return filter.isEmpty() ? FilterInfo{} : namedFilter(context, filter);
}

FilterInfo namedFilter(const Reference<css::uno::XComponentContext>& context, const OUString& name)
{
    const Reference<css::container::XNameAccess> filters(create(context, "com.sun.star.document.FilterFactory"),
                                                         UNO_QUERY_THROW);
    Sequence<css::beans::PropertyValue> entries;
    filters->getByName(name) >>= entries;
    // `uiName` starts as the internal name and is replaced only by a non-empty `UIName`;
    // `canExport` stays false unless `Flags` sets its bit.
    FilterInfo info{name, fromUno(name), {}, false};
    for (const auto& item : entries) {
        if (item.Name == "Flags") {
            // `Any::get` throws when `Flags` does not hold a `sal_Int32`.
            info.canExport = (item.Value.get<sal_Int32>() & filterCanExport) != 0;
        } else if (item.Name == "DocumentService") {
            item.Value >>= info.service;
        } else if (item.Name == "UIName" && item.Value.has<OUString>() && !item.Value.get<OUString>().isEmpty()) {
            info.uiName = fromUno(item.Value.get<OUString>());
        }
    }
    return info;
}

Reference<css::lang::XComponent> loadWithoutWindow(const Reference<css::uno::XComponentContext>& context,
                                                   const OUString& url, const FilterInfo& filter, Unattended& handler,
                                                   bool readOnly)
{
    // This step is outside the `try`: a service that yields no `XLoadable` throws to the caller
    // instead of returning an empty reference.
    const Reference<css::frame::XLoadable> document(create(context, filter.service), UNO_QUERY_THROW);
    try {
        auto arguments =
            properties({property("URL", Any(url)), property("FilterName", Any(filter.name)),
                        property("MacroExecutionMode", Any(css::document::MacroExecMode::NEVER_EXECUTE)),
                        property("UpdateDocMode", Any(css::document::UpdateDocMode::NO_UPDATE)),
                        property("InteractionHandler", Any(Reference<css::task::XInteractionHandler>(&handler)))});
        // Only ever asked for: a source is loaded as the office judges it, which is how
        // a password to modify shows.
        if (readOnly) {
            // `ReadOnly` goes last, after the arguments every load passes.
            arguments.realloc(arguments.getLength() + 1);
            arguments.getArray()[arguments.getLength() - 1] = property("ReadOnly", Any(true));
        }
        // Any UNO exception from loading, including one raised after the handler cancelled a
        // question, lands in the catch below.
        document->load(arguments);
    } catch (const css::uno::Exception&) {
        // The half-loaded model is closed before the empty reference is returned, so it does not
        // stay open in the office.
        Reference<css::util::XCloseable>(document, UNO_QUERY_THROW)->close(true);
        return {};
    }
    return Reference<css::lang::XComponent>(document, UNO_QUERY_THROW);
}

} // namespace office
