#include "store/searchengine/node_processor.h"

#include "base/log.h"

#include <QDir>

#include <algorithm>

namespace KVNSearchEngine {
namespace {

constexpr uint16_t kMagic = 257;
constexpr int64_t kCountOffset = 2;
constexpr int64_t kHeaderSize = 6;
constexpr int64_t kNodeSize = 14;
constexpr size_t kCharacterCount = 0x10000;
constexpr int32_t kNodesPerBlock = 4096;

using NodeBytes = std::array<char, kNodeSize>;

void putNode(const EntryNode& node, char* bytes) {
    qToBigEndian<uint16_t>(node.character, bytes);
    qToBigEndian(node.firstChild, bytes + 2);
    qToBigEndian(node.nextSibling, bytes + 6);
    qToBigEndian(node.link, bytes + 10);
}

NodeBytes toBytes(const EntryNode& node) {
    NodeBytes bytes;
    putNode(node, bytes.data());
    return bytes;
}

EntryNode fromBytes(const NodeBytes& bytes) {
    return {qFromBigEndian<uint16_t>(&bytes[0]), qFromBigEndian<int32_t>(&bytes[2]), qFromBigEndian<int32_t>(&bytes[6]),
            qFromBigEndian<int32_t>(&bytes[10])};
}

int64_t offsetOf(int32_t index) {
    return kHeaderSize + kNodeSize * index;
}

int64_t storedNodes(const PagedFile& file) {
    return (file.size() - kHeaderSize) / kNodeSize;
}

bool openFile(PagedFile& file, const QString& path) {
    if (file.open(path, QIODevice::ReadWrite))
        return true;
    LOG_WARN("打开失败");
    return false;
}

} // namespace

bool NodeProcessor::init(const QString& directory, const QString& fileName) {
    if (!openFile(file_, QDir(directory).filePath(fileName)))
        return false;
    if (file_.size() < kHeaderSize) {
        file_.writeBigEndian(0, kMagic);
        file_.writeBigEndian(kCountOffset, count_);
    } else if (!readHeader()) {
        return false;
    }
    if (storedNodes(file_) == 0)
        writeNodeToFile(0, root_);
    return getNodeFromFile(0, root_) && file_.flush();
}

bool NodeProcessor::open(const QString& directory, const QString& fileName) {
    const QString path = directory + fileName;
    LOG_DEBUG("{}", path);
    if (!openFile(file_, path) || !readHeader() || !getNodeFromFile(0, root_))
        return false;
    if (root_.firstChild < 0 || root_.firstChild > count_)
        root_.firstChild = 1;
    return true;
}

bool NodeProcessor::readHeader() {
    uint16_t magic = 0;
    int32_t count = 0;
    if (!file_.readBigEndian(0, magic) || !file_.readBigEndian(kCountOffset, count)) {
        LOG_ERROR("[search] cannot read the index header");
        return false;
    }
    // The count bounds every walk, so a damaged header must not promise more than the file holds.
    count_ = static_cast<int32_t>(std::max<int64_t>(1, std::min<int64_t>(count, storedNodes(file_))));
    return magic == kMagic;
}

bool NodeProcessor::checkFile(const QString& directory, const QString& fileName) {
    const QString path = QDir(directory).filePath(fileName);
    PagedFile file;
    if (!file.open(path, QIODevice::ReadOnly)) {
        LOG_DEBUG("file not exist {}", path);
        return false;
    }
    uint16_t magic = 0;
    int32_t count = 0;
    if (!file.readBigEndian(0, magic) || !file.readBigEndian(kCountOffset, count) || magic != kMagic) {
        LOG_ERROR("NodeProcessor::checkFile read error.  key = {}", path);
        return false;
    }
    if (count < 1 || storedNodes(file) < count) {
        LOG_ERROR("NodeProcessor::checkFile file count erro.  key = {}", path);
        return false;
    }
    return true;
}

bool NodeProcessor::getNodeFromFile(int32_t index, EntryNode& node) {
    if (index < 0 || index >= count_)
        return false;
    NodeBytes bytes;
    if (!file_.read(offsetOf(index), bytes)) {
        LOG_ERROR("[search] cannot read node {}", index);
        return false;
    }
    node = fromBytes(bytes);
    return true;
}

void NodeProcessor::writeNodeToFile(int32_t index, const EntryNode& node) {
    file_.write(offsetOf(index), toBytes(node));
}

bool NodeProcessor::getNode(int32_t index, EntryNode& node) {
    if (!loaded_)
        return getNodeFromFile(index, node);
    if (index < 0 || index >= count_)
        return false;
    node = loaded_->nodes[index];
    return true;
}

bool NodeProcessor::setNode(int32_t index, const EntryNode& node) {
    if (index < 0 || index >= count_)
        return false;
    if (index == 0)
        root_ = node;
    if (loaded_)
        loaded_->nodes[index] = node;
    else
        writeNodeToFile(index, node);
    return true;
}

int32_t NodeProcessor::appendNode(const EntryNode& node) {
    const int32_t index = count_++;
    if (loaded_) {
        loaded_->nodes.push_back(node);
    } else {
        writeNodeToFile(index, node);
        file_.writeBigEndian(kCountOffset, count_);
    }
    return index;
}

bool NodeProcessor::findChild(char16_t character, const EntryNode& parent, int32_t& index, EntryNode& node) {
    int32_t* const shortcut = loaded_ && parent.link < 0 ? &loaded_->rootChildren[character] : nullptr;
    int32_t child = shortcut && *shortcut > 0 ? *shortcut : parent.firstChild;
    if (loaded_) {
        // Loaded nodes are looked at where they lie rather than copied at every step: a large build spends much of
        // its time in this walk.
        const EntryNode* found = nullptr;
        for (int32_t steps = 0; steps < count_ && child >= 0 && child < count_; ++steps) {
            found = &loaded_->nodes[child];
            index = child;
            if (found->character == character) {
                if (shortcut)
                    *shortcut = child;
                break;
            }
            child = found->nextSibling;
        }
        if (found)
            node = *found;
        return found != nullptr;
    }
    bool anyChild = false;
    for (int32_t steps = 0; steps < count_ && getNodeFromFile(child, node); ++steps, child = node.nextSibling) {
        anyChild = true;
        index = child;
        if (node.character == character)
            break;
    }
    return anyChild;
}

void NodeProcessor::loadNodes() {
    if (loaded_)
        return;
    std::vector<EntryNode> nodes;
    nodes.reserve(count_);
    nodes.push_back(root_);
    for (EntryNode node; getNodeFromFile(static_cast<int32_t>(nodes.size()), node);)
        nodes.push_back(node);
    count_ = static_cast<int32_t>(nodes.size());
    loaded_ = {std::move(nodes), std::vector<int32_t>(kCharacterCount)};
}

void NodeProcessor::writeNodes() {
    if (!loaded_)
        return;
    // A block at a time: millions of nodes written one by one would each cost a walk through the page cache.
    std::vector<char> block(kNodesPerBlock * kNodeSize);
    for (int32_t first = 0; first < count_; first += kNodesPerBlock) {
        const int32_t end = std::min(count_, first + kNodesPerBlock);
        for (int32_t index = first; index < end; ++index)
            putNode(loaded_->nodes[index], &block[(index - first) * kNodeSize]);
        file_.write(offsetOf(first), std::span(block).first((end - first) * kNodeSize));
    }
    file_.writeBigEndian(kCountOffset, count_);
    loaded_.reset();
}

void NodeProcessor::flush() {
    writeNodes();
    file_.flush();
}

void NodeProcessor::close() {
    loaded_.reset();
    file_.flush();
    file_.close();
}

} // namespace KVNSearchEngine
