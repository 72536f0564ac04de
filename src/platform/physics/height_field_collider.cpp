/*
 * Turns a shared grid of heights into a static Bullet terrain shape. SetHeights checks and stores
 * the grid, or empties the collider, and then calls ShapeChanged. CreateShape builds from whatever
 * is stored at that moment, and returns an empty build when nothing is.
 */
#include "platform/physics/height_field_collider.h"

#include <algorithm>
#include <string>

#include "platform/core/log.h"
#include "platform/core/node.h"

#include "platform/physics/physics_internal.h"
#include "platform/physics/terrain_contact.h"

namespace dinosim {

void HeightFieldCollider::SetHeights(std::shared_ptr<const std::vector<float>> heights,
                                     int samplesX, int samplesZ, Vec2 size) {
    // The null test must come first, since the size is read through the pointer. Two samples a
    // side are the least that make a cell, and CreateShape divides by samples minus one.
    const bool valid = heights && samplesX >= 2 && samplesZ >= 2 &&
                       heights->size() == std::size_t(samplesX) * std::size_t(samplesZ) &&
                       size.x > 0 && size.y > 0;
    if (!valid) {
        Log::Error("HeightFieldCollider on '" + GetNode().name() + "': refused a height field of " +
                   std::to_string(samplesX) + " x " + std::to_string(samplesZ) + " samples with " +
                   std::to_string(heights ? heights->size() : 0) + " heights");
        heights_.reset();
        samplesX_ = samplesZ_ = 0;
        size_ = Vec2(0);
    } else {
        heights_ = std::move(heights);
        samplesX_ = samplesX;
        samplesZ_ = samplesZ;
        size_ = size;
    }
    ShapeChanged();
}

void HeightFieldCollider::Refresh() {
    // The lowest and highest height are measured only in CreateShape, so heights edited in place
    // need a new shape.
    ShapeChanged();
}

ShapeBuild HeightFieldCollider::CreateShape(const Vec3& absScale) const {
    ShapeBuild build;
    if (!heights_) return build;
    const auto [lo, hi] = std::minmax_element(heights_->begin(), heights_->end());
    const float minH = *lo, maxH = *hi;
    // Bullet's height field, whose grid the terrain contacts read (terrain_contact.h).
    auto shape = std::make_unique<physics_detail::TerrainGridShape>(samplesX_, samplesZ_,
                                                                    heights_->data(), minH, maxH);
    // n samples span n - 1 cells: 5 samples over a size of 8 at scale 3 lie 8 / 4 * 3 = 6 apart.
    shape->setLocalScaling(btVector3(size_.x / float(samplesX_ - 1) * absScale.x, absScale.y,
                                     size_.y / float(samplesZ_ - 1) * absScale.z));
    // Long oblique rays walk the grid instead of testing every triangle under their bounds.
    shape->buildAccelerator();
    // Bullet centres the grid on its bounding box; our grid starts at the node's origin.
    build.offset = Vec3(size_.x * 0.5f * absScale.x, (minH + maxH) * 0.5f * absScale.y,
                        size_.y * 0.5f * absScale.z);
    build.shape = std::move(shape);
    // The shape reads the heights through a raw pointer, so the build shares ownership of them.
    build.keep = heights_;
    return build;
}

ShapeMass HeightFieldCollider::MassProperties(const Vec3&) const {
    return {};
}

}  // namespace dinosim
