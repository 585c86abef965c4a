#pragma once

#include <QString>

#include <cstdint>
#include <future>
#include <vector>

// The file type of an input as the open file-type set recognises it by its
// extension, in any letter case: "application/pdf" for .pdf, "image/tiff" for
// .jfx, .tif and .tiff, another name or "" for anything else.
QString inputFileType(const QString &path);
bool isPdfType(const QString &type);
bool isTiffType(const QString &type);

// The name of input `index`'s copy in the temporary folder: the key, "_copy_",
// the index and ".pdf" or ".tif" by the input's kind (nothing for another kind).
QString copyFileName(const QString &key, int64_t index, const QString &input);

// Copies `source` into `folder` under its own name, keeping its modification
// time, then renames the copy to `newName`. The copy's path, or "" on failure.
QString copyIntoFolder(const QString &source, const QString &folder, const QString &newName);

// Takes files off the inspection's path: freeing a page raster's blocks costs
// the file system several milliseconds a file. A file handed over is renamed
// aside at once, so its name is free and can never be taken for a later
// file's, and is removed on a thread of its own. Every removal has ended when
// the object has.
class backgroundRemoval {
public:
    backgroundRemoval() = default;
    ~backgroundRemoval();
    backgroundRemoval(const backgroundRemoval &) = delete;
    backgroundRemoval &operator=(const backgroundRemoval &) = delete;

    // Frees the name `path` at once and removes its file beside the caller;
    // where it cannot be renamed aside or no thread starts, the file is
    // removed before returning. False when a file is left under the name.
    bool remove(const QString &path);
    // Returns once every file handed over is gone.
    void wait();

private:
    std::vector<std::future<void>> pending_;
    int64_t handedOver_ = 0;
};
