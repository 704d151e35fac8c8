#include "xml/xml_reader.h"

#include "platform/platform_file.h"
#include "platform/system_reason.h"
#include "xml/encoding_map.h"
#include "xml/undeclared_entities.h"
#include "xml/utf8_name_check.h"
#include "xml/xml_tree.h"

#include <expat.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <stdexcept>
#include <vector>

namespace quillmere {

namespace {

constexpr size_t min_piece = size_t{1} << 16;
constexpr size_t max_piece = size_t{1} << 30;

std::string with_position(std::string_view what, XML_Parser parser)
{
    std::string reason(what);
    reason.append(": line ")
        .append(std::to_string(XML_GetCurrentLineNumber(parser)))
        .append(", column ")
        .append(std::to_string(XML_GetCurrentColumnNumber(parser)));
    return reason;
}

// The parser refuses a reference to an external entity inside an attribute
// value with a reason of its own; to the user it is an undefined entity like
// any other that cannot be resolved.
const char* error_text(XML_Error code)
{
    if (code == XML_ERROR_ATTRIBUTE_EXTERNAL_ENTITY_REF)
        code = XML_ERROR_UNDEFINED_ENTITY;
    return XML_ErrorString(code);
}

// Builds the tree from the parser's events. Handlers run inside the parser's
// C code, so they never throw: the first failure is kept and stops the parse.
class TreeReader {
public:
    TreeReader() : tree_(std::make_unique<XmlTree>()), parser_(XML_ParserCreateNS(nullptr, namespace_separator))
    {
        if (!parser_)
            throw ReadFailure("out of memory");
        XML_SetUserData(parser_, this);
        XML_SetElementHandler(parser_, on_start, on_end);
        XML_SetCharacterDataHandler(parser_, on_characters);
        XML_SetUnknownEncodingHandler(parser_, on_unknown_encoding, this);
        XML_SetExternalEntityRefHandler(parser_, on_external_entity);
        XML_SetSkippedEntityHandler(parser_, on_skipped_entity);
        XML_SetNotStandaloneHandler(parser_, on_not_standalone);
        XML_SetEntityDeclHandler(parser_, on_entity_declared);
        // With these set the parser passes no comment, instruction, document
        // type or notation on as raw text, which keeps the raw text of the DTD
        // down to what the attribute defaults are looked for in.
        XML_SetStartDoctypeDeclHandler(parser_, on_doctype_start);
        XML_SetEndDoctypeDeclHandler(parser_, on_doctype_end);
        XML_SetNotationDeclHandler(parser_, on_notation_declared);
        XML_SetCommentHandler(parser_, on_comment);
        XML_SetProcessingInstructionHandler(parser_, on_instruction);
    }

    TreeReader(const TreeReader&) = delete;
    TreeReader& operator=(const TreeReader&) = delete;
    ~TreeReader() { XML_ParserFree(parser_); }

    void parse(std::string_view bytes)
    {
        while (bytes.size() > INT_MAX / 2) {
            check(XML_Parse(parser_, bytes.data(), INT_MAX / 2, XML_FALSE));
            bytes.remove_prefix(INT_MAX / 2);
        }
        check(XML_Parse(parser_, bytes.data(), static_cast<int>(bytes.size()), XML_TRUE));
    }

    char* buffer(size_t size)
    {
        void* buffer = XML_GetBuffer(parser_, static_cast<int>(size));
        if (!buffer)
            throw ReadFailure("out of memory");
        return static_cast<char*>(buffer);
    }

    void parse_buffer(size_t count, bool is_final) { check(XML_ParseBuffer(parser_, static_cast<int>(count), is_final)); }

    SitemapDocument document() { return SitemapDocument(std::move(tree_)); }

private:
    struct OpenElement {
        uint32_t node;
        uint32_t last_child;
    };

    static TreeReader& of(void* user_data) { return *static_cast<TreeReader*>(user_data); }

    void check(XML_Status status)
    {
        if (status == XML_STATUS_OK)
            return;
        if (failure_)
            throw ReadFailure(*failure_);
        const XML_Error code = XML_GetErrorCode(parser_);
        if (code == XML_ERROR_UNKNOWN_ENCODING && encoding_name_)
            throw ReadFailure("unsupported encoding: " + *encoding_name_);
        throw ReadFailure(with_position(error_text(code), parser_));
    }

    void fail(std::string_view what)
    {
        if (!failure_)
            failure_ = with_position(what, parser_);
        XML_StopParser(parser_, XML_FALSE);
    }

    template <class Step>
    void guarded(Step step)
    {
        if (failure_)
            return;
        try {
            step();
        } catch (const std::bad_alloc&) {
            fail("out of memory");
        } catch (const std::exception& error) {
            fail(error.what());
        }
    }

    void store(TextSpan& span, std::string_view text)
    {
        if (!tree_->texts.store(span, text))
            throw std::length_error("text too long");
    }

    void start_element(const XML_Char* name, const XML_Char** attributes)
    {
        if (entities_may_be_skipped_) {
            check_raw_references();
            if (failure_)
                return;
        }
        if (tree_->nodes.size() >= no_index || tree_->attributes.size() >= no_index)
            throw std::length_error("too many elements");
        const auto index = static_cast<uint32_t>(tree_->nodes.size());
        XmlNode node;
        node.name = element_name(name);
        node.first_attribute = static_cast<uint32_t>(tree_->attributes.size());
        for (; attributes[0]; attributes += 2) {
            if (tree_->attributes.size() >= no_index)
                throw std::length_error("too many attributes");
            XmlAttribute attribute;
            attribute.name = interned(attributes[0]);
            store(attribute.value, attributes[1]);
            tree_->attributes.push_back(attribute);
        }
        XmlNode& stored = tree_->nodes.push_back(node);
        if (!open_.empty()) {
            OpenElement& parent = open_.back();
            if (parent.last_child == no_index)
                tree_->nodes[parent.node].first_child = index;
            else
                tree_->nodes[parent.last_child].next_sibling = index;
            parent.last_child = index;
        }
        open_.push_back(OpenElement{index, no_index});
        current_text_ = &stored.text;
    }

    // Elements tend to follow each other in the same order again and again,
    // so the name that followed this one last time is tried before any look-up.
    uint32_t element_name(const XML_Char* name)
    {
        uint32_t id = no_index;
        if (previous_name_ < followers_.size()) {
            const uint32_t guess = followers_[previous_name_];
            if (guess != no_index) {
                const std::string_view joined = tree_->names.joined_name(guess);
                if (std::strncmp(name, joined.data(), joined.size()) == 0 && name[joined.size()] == '\0')
                    id = guess;
            }
        }
        if (id == no_index)
            id = interned(name);
        if (previous_name_ != no_index) {
            if (followers_.size() <= previous_name_)
                followers_.resize(previous_name_ + 1, no_index);
            followers_[previous_name_] = id;
        }
        previous_name_ = id;
        return id;
    }

    // A name is checked once, when it is first met; the copy writes its
    // local part as it is, so that part must read back from UTF-8.
    uint32_t interned(const XML_Char* name)
    {
        const size_t known = tree_->names.name_count();
        const uint32_t id = tree_->names.intern(name);
        if (tree_->names.name_count() > known && !utf8_names_.accepts(tree_->names.name(id).local_name))
            throw std::runtime_error(XML_ErrorString(XML_ERROR_INVALID_TOKEN));
        return id;
    }

    void end_element()
    {
        const uint32_t closed = open_.back().node;
        open_.pop_back();
        // The root keeps an empty tail: what follows it is not its content.
        current_text_ = open_.empty() ? nullptr : &tree_->nodes[closed].tail;
    }

    void characters(std::string_view piece)
    {
        if (current_text_ && !tree_->texts.extend(*current_text_, piece))
            throw std::length_error("text too long");
    }

    // Collects the raw text of the current start tag from the parser and
    // looks for references in it that the parser would drop.
    void check_raw_references()
    {
        raw_.clear();
        capturing_raw_ = true;
        XML_DefaultCurrent(parser_);
        capturing_raw_ = false;
        if (entities_.first_unresolved(raw_))
            fail(XML_ErrorString(XML_ERROR_UNDEFINED_ENTITY));
    }

    void check_attribute_defaults()
    {
        if (entities_may_be_skipped_ && entities_.first_unresolved_default(raw_))
            fail(XML_ErrorString(XML_ERROR_UNDEFINED_ENTITY));
        raw_.clear();
        in_doctype_ = false;
    }

    static void XMLCALL on_start(void* user_data, const XML_Char* name, const XML_Char** attributes)
    {
        TreeReader& reader = of(user_data);
        reader.guarded([&] { reader.start_element(name, attributes); });
    }

    static void XMLCALL on_end(void* user_data, const XML_Char*)
    {
        TreeReader& reader = of(user_data);
        reader.guarded([&] { reader.end_element(); });
    }

    static void XMLCALL on_characters(void* user_data, const XML_Char* text, int length)
    {
        TreeReader& reader = of(user_data);
        reader.guarded([&] { reader.characters(std::string_view(text, static_cast<size_t>(length))); });
    }

    static int XMLCALL on_unknown_encoding(void* data, const XML_Char* name, XML_Encoding* info)
    {
        TreeReader& reader = of(data);
        try {
            reader.encoding_name_ = name;
            auto map = single_byte_map(name);
            if (auto* refusal = std::get_if<EncodingRefusal>(&map)) {
                reader.failure_ = refusal->reason;
                return XML_STATUS_ERROR;
            }
            const ByteMap& bytes = std::get<ByteMap>(map);
            for (size_t i = 0; i < bytes.size(); ++i)
                info->map[i] = bytes[i];
            info->data = nullptr;
            info->convert = nullptr;
            info->release = nullptr;
            return XML_STATUS_OK;
        } catch (const std::bad_alloc&) {
            reader.failure_ = "out of memory";
            return XML_STATUS_ERROR;
        }
    }

    static int XMLCALL on_external_entity(XML_Parser parser, const XML_Char*, const XML_Char*, const XML_Char*,
                                          const XML_Char*)
    {
        of(XML_GetUserData(parser)).fail(XML_ErrorString(XML_ERROR_UNDEFINED_ENTITY));
        return XML_STATUS_ERROR;
    }

    static void XMLCALL on_skipped_entity(void* user_data, const XML_Char*, int is_parameter_entity)
    {
        // A parameter entity that is never read is allowed; a general entity
        // that cannot be expanded would silently lose text.
        if (!is_parameter_entity)
            of(user_data).fail(XML_ErrorString(XML_ERROR_UNDEFINED_ENTITY));
    }

    // The parser calls this once the DTD names an external subset or refers
    // to a parameter entity: from then on it may skip undeclared references.
    static int XMLCALL on_not_standalone(void* user_data)
    {
        TreeReader& reader = of(user_data);
        reader.entities_may_be_skipped_ = true;
        XML_SetDefaultHandlerExpand(reader.parser_, on_default);
        return XML_STATUS_OK;
    }

    static void XMLCALL on_default(void* user_data, const XML_Char* text, int length)
    {
        TreeReader& reader = of(user_data);
        if (reader.capturing_raw_ || reader.in_doctype_)
            reader.guarded([&] { reader.raw_.append(text, static_cast<size_t>(length)); });
    }

    static void XMLCALL on_entity_declared(void* user_data, const XML_Char* name, int is_parameter_entity,
                                           const XML_Char* value, int value_length, const XML_Char*,
                                           const XML_Char*, const XML_Char*, const XML_Char*)
    {
        if (is_parameter_entity)
            return;
        TreeReader& reader = of(user_data);
        reader.guarded([&] {
            reader.entities_.declare(name, value ? std::optional<std::string_view>(std::string_view(
                                                       value, static_cast<size_t>(value_length)))
                                                 : std::nullopt);
        });
    }

    static void XMLCALL on_doctype_start(void* user_data, const XML_Char*, const XML_Char*, const XML_Char*, int)
    {
        of(user_data).in_doctype_ = true;
    }

    static void XMLCALL on_doctype_end(void* user_data)
    {
        TreeReader& reader = of(user_data);
        reader.guarded([&] { reader.check_attribute_defaults(); });
    }

    static void XMLCALL on_notation_declared(void*, const XML_Char*, const XML_Char*, const XML_Char*,
                                             const XML_Char*)
    {
    }

    static void XMLCALL on_comment(void*, const XML_Char*) {}

    static void XMLCALL on_instruction(void*, const XML_Char*, const XML_Char*) {}

    std::unique_ptr<XmlTree> tree_;
    XML_Parser parser_;
    std::vector<OpenElement> open_;
    std::vector<uint32_t> followers_;
    uint32_t previous_name_ = no_index;
    TextSpan* current_text_ = nullptr;
    std::optional<std::string> failure_;
    std::optional<std::string> encoding_name_;
    UndeclaredEntities entities_;
    Utf8NameCheck utf8_names_;
    bool entities_may_be_skipped_ = false;
    bool capturing_raw_ = false;
    bool in_doctype_ = false;
    std::string raw_;
};

}  // namespace

SitemapDocument parse_document(std::string_view bytes)
{
    TreeReader reader;
    reader.parse(bytes);
    return reader.document();
}

SitemapDocument read_document(const std::string& path)
{
    PlatformFile file;
    if (const std::error_code error = file.open_for_reading(path))
        throw ReadFailure(system_reason(error, path));
    TreeReader reader;
    // The file goes straight into the parser's own buffer, whole where its
    // size allows: the parser keeps no count of lines and columns over its
    // last piece of input, and runs fastest so.
    size_t piece = std::clamp(file.size_now() + 1, min_piece, max_piece);
    for (;;) {
        char* buffer = reader.buffer(piece);
        size_t filled = 0;
        for (size_t count = 1; count > 0 && filled < piece; filled += count) {
            if (const std::error_code error = file.read_some(buffer + filled, piece - filled, count))
                throw ReadFailure(system_reason(error, path));
        }
        const bool at_end = filled < piece;
        reader.parse_buffer(filled, at_end);
        if (at_end)
            break;
    }
    return reader.document();
}

}  // namespace quillmere
