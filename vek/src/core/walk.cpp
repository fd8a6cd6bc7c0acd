/*
 * walk.cpp - the element walker's operands, run and pieces.
 */
#include "core/walk.h"

#include <algorithm>
#include <string>

namespace vk {

namespace {

/* Adds the borders where tiles of size `side` change, for an operand whose
 * run starts at `origin`, to a run of `length`.  The step past the last
 * border can pass INT_MAX, so the border is counted in 64 bits. */
void addBorders(std::vector<int>& borders, int origin, int side, int length)
{
    for (int64_t b = side - origin % side; b < length; b += side) borders.push_back((int)b);
}

void sortBorders(std::vector<int>& borders)
{
    std::sort(borders.begin(), borders.end());
    borders.erase(std::unique(borders.begin(), borders.end()), borders.end());
}

} // namespace

int Walk::add(const VekImage* img, const char* name, bool write)
{
    if (call_.failed) return -1;
    if (nOps_ == kMaxOperands) {
        VEK_RAISE(call_, kStsInternal, "too many operands for one walk");
        return -1;
    }
    if (!checkImageOnly(call_, img, name)) return -1;
    Operand& o = ops_[nOps_];
    o.img = img;
    o.name = name;
    o.write = write;
    o.region = regionOf(img);
    o.channels = walkedChannels(img);
    o.paired = true;
    if (write && dst_ < 0) dst_ = nOps_;
    return nOps_++;
}

int Walk::source(const VekImage* img, const char* name) { return add(img, name, false); }

int Walk::dest(VekImage* img, const char* name) { return add(img, name, true); }

bool Walk::sameDepth()
{
    if (call_.failed) return false;
    for (int k = 1; k < nOps_; k++)
        if (ops_[k].img->depth != ops_[0].img->depth)
            return VEK_REFUSE(call_, std::string(ops_[k].name) + "->depth != "
                                 + ops_[0].name + "->depth");
    return true;
}

bool Walk::sameOrder()
{
    if (call_.failed) return false;
    for (int k = 1; k < nOps_; k++) {
        const VekImage* a = ops_[0].img;
        const VekImage* b = ops_[k].img;
        if (a->dataOrder != b->dataOrder && (a->nChannels > 1 || b->nChannels > 1))
            return VEK_REFUSE(call_, std::string(ops_[k].name) + "->dataOrder != "
                                 + ops_[0].name + "->dataOrder");
    }
    return true;
}

bool Walk::sameChannels()
{
    if (call_.failed) return false;
    for (int k = 1; k < nOps_; k++)
        if (effectiveChannels(ops_[k].img) != effectiveChannels(ops_[0].img))
            return VEK_REFUSE(call_, std::string("the channels of ") + ops_[k].name
                                 + " and " + ops_[0].name + " differ");
    return true;
}

/* The run, its selecting masks and the borders of its pieces (where tiles
 * change, and every pieceWidth columns); false when nothing is to be
 * visited (or an error was raised). */
bool Walk::plan(int pieceWidth)
{
    nViews_ = 0;
    if (nOps_ == 0) return false;
    width_ = std::min(ops_[0].region.w, limitW_);
    height_ = std::min(ops_[0].region.h, limitH_);
    for (int k = 0; k < nOps_; k++) {
        const Operand& o = ops_[k];
        views_[nViews_++] = View{o.img, o.region.x, o.region.y, o.write,
                                 nullptr, 0, 0, 0, 0, nullptr};
        width_ = std::min(width_, o.region.w);
        height_ = std::min(height_, o.region.h);
    }
    for (int k = 0; k < nOps_; k++) {
        const VekImage* mask = ops_[k].img->maskROI;
        if (!mask || !((maskOps_ >> k) & 1)) continue;
        if (mask->depth != VEK_DEPTH_1U) return false;
        if (!checkMask(call_, ops_[k].img, ops_[k].name)) return false;
        Rect r = regionOf(mask);
        views_[nViews_++] = View{mask, r.x, r.y, false, nullptr, 0, 0, 0, 0, nullptr};
        width_ = std::min(width_, r.w);
        height_ = std::min(height_, r.h);
    }
    if (width_ <= 0 || height_ <= 0) return false;

    int tiled = 0;
    xs_.assign({0, width_});
    ys_.assign({0, height_});
    for (int k = 0; k < nViews_; k++) {
        const VekTileInfo* info = views_[k].img->tileInfo;
        if (!info) continue;
        tiled++;
        addBorders(xs_, views_[k].ox, info->width, width_);
        addBorders(ys_, views_[k].oy, info->height, height_);
    }
    if (tiled > Tiles::kMaxOpen) {
        VEK_RAISE(call_, kStsInternal, "more than 9 tiled operands and masks");
        return false;
    }
    if (pieceWidth > 0 && pieceWidth < width_) addBorders(xs_, 0, pieceWidth, width_);
    sortBorders(xs_);
    sortBorders(ys_);
    return true;
}

/* Every operand walks all its channels, in order, in pixel order, with
 * as many channels as the others: a row's elements lie one after another. */
bool Walk::mergeable() const
{
    for (int k = 0; k < nOps_; k++) {
        const Operand& o = ops_[k];
        if (!o.paired || (int)o.channels.size() != o.img->nChannels
            || o.img->nChannels != ops_[0].img->nChannels)
            return false;
        if (o.img->nChannels > 1 && o.img->dataOrder != VEK_DATA_ORDER_PIXEL) return false;
        for (size_t i = 0; i < o.channels.size(); i++)
            if (o.channels[i] != (int)i) return false;
    }
    return true;
}

/* Whether, in the open piece of w x h 1u elements, the bytes every written
 * view touches lie apart from those of every other view (operands and
 * masks); each view's bytes are taken as one range, from its first row's
 * first byte to its last row's last. */
bool Walk::bitsApart(int w, int h) const
{
    uintptr_t lo[2 * kMaxOperands], hi[2 * kMaxOperands];
    for (int k = 0; k < nViews_; k++) {
        const View& v = views_[k];
        const char* first = v.base + (int64_t)v.ly * v.step;
        const char* last = v.base + (int64_t)(v.ly + h - 1) * v.step;
        lo[k] = (uintptr_t)(first + (v.lx >> 3));
        hi[k] = (uintptr_t)(last + ((int64_t)v.lx + w - 1) / 8 + 1);
    }
    for (int k = 0; k < nViews_; k++) {
        if (!views_[k].write) continue;
        for (int m = 0; m < nViews_; m++)
            if (m != k && lo[k] < hi[m] && lo[m] < hi[k]) return false;
    }
    return true;
}

bool Walk::openView(View& v, int x0, int y0, int mode)
{
    const VekImage* img = v.img;
    int x = v.ox + x0, y = v.oy + y0;
    if (!img->tileInfo) {
        v.base = img->imageData;
        v.step = img->widthStep;
        v.plane = (int64_t)img->widthStep * img->height;
        v.lx = x;
        v.ly = y;
        return true;
    }
    TileLayout t = tileLayout(img);
    int tx = x / t.width, ty = y / t.height;
    v.base = tiles_.take(img, tx, ty, mode, true);
    v.step = t.step;
    v.plane = t.plane;
    v.lx = x - tx * t.width;
    v.ly = y - ty * t.height;
    return v.base != nullptr;
}

/* Opens the piece whose first run element is (x0, y0).  Writers take their
 * tiles first, so a reader of the same tile shares the writer's. */
bool Walk::openPiece(int x0, int y0)
{
    for (int k = 0; k < nViews_; k++)
        if (views_[k].write && !openView(views_[k], x0, y0, VEK_GET_TILE_TO_WRITE))
            return false;
    for (int k = 0; k < nViews_; k++)
        if (!views_[k].write && !openView(views_[k], x0, y0, VEK_GET_TILE_TO_READ))
            return false;
    return true;
}

} // namespace vk
