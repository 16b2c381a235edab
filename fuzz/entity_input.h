// The fuzz targets that build entity lists from their bytes: the bytes read one at a time (zeros once they run out),
// and a document of its own for each input, so that what one input makes is gone before the next.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "core/document.h"

struct Bytes {
    const std::uint8_t* data;
    std::size_t size;
    std::uint8_t next() {
        if (!size) return 0;
        --size;
        return *data++;
    }
};

class InputDocument {
public:
    InputDocument() : previous_(&qx::current_document()) {
        auto document = std::make_unique<qx::Document>();
        current_ = document.get();
        qx::open_documents().push_back(std::move(document));
        qx::set_current_document(*current_);
    }
    ~InputDocument() {
        qx::set_current_document(*previous_);
        std::erase_if(qx::open_documents(), [&](const auto& d) { return d.get() == current_; });
    }
    InputDocument(const InputDocument&) = delete;
    InputDocument& operator=(const InputDocument&) = delete;

private:
    qx::Document* previous_;
    qx::Document* current_;
};
