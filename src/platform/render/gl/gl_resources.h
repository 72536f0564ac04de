#pragma once
// GPU copies of meshes and textures, made on first draw and refreshed when the asset's version
// moves on. Entries whose asset has been freed are released at the start of each frame
// (`Sweep`), so content can drop meshes and textures at any time. Also the per-renderer
// vertex buffers of CPU-skinned meshes, released once their renderer is gone.

#include <epoxy/gl.h>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/core/object_registry.h"
#include "platform/math/types.h"

namespace dinosim {
class Mesh;
class Texture2D;
}  // namespace dinosim

namespace dinosim::gl {

// Interleaved vertex of every lit, unlit, terrain and water mesh.
struct Vertex {
    Vec3 position;
    Vec3 normal;
    Vec2 uv;
    Vec4 color;
};

struct GpuMesh {
    GLuint vao = 0;
    GLuint vbo = 0;
    GLuint ibo = 0;
    std::uint64_t version = 0;
    std::size_t vertexCount = 0;
    void Release();
};

class Resources {
  public:
    Resources();
    ~Resources();
    Resources(const Resources&) = delete;
    Resources& operator=(const Resources&) = delete;

    // The GPU copy of `mesh`, uploaded or refreshed as needed; nullptr for an invalid mesh.
    const GpuMesh* MeshFor(const std::shared_ptr<Mesh>& mesh);
    // A skinned renderer's own buffers, refilled with already-skinned vertices every draw.
    const GpuMesh* SkinnedFor(Handle renderer, const Mesh& mesh,
                              const std::vector<Vertex>& vertices);
    GLuint TextureFor(const std::shared_ptr<Texture2D>& texture);  // white when null
    GLuint whiteTexture() const { return white_; }
    GLuint emptyVao() const { return emptyVao_; }

    void Sweep();

  private:
    struct MeshEntry {
        std::weak_ptr<Mesh> asset;
        GpuMesh gpu;
    };
    struct TextureEntry {
        std::weak_ptr<Texture2D> asset;
        GLuint id = 0;
        std::uint64_t version = 0;
    };
    struct SkinnedEntry {
        const Mesh* mesh = nullptr;
        std::uint64_t version = 0;
        GpuMesh gpu;
    };
    struct HandleHash {
        std::size_t operator()(const Handle& h) const {
            return std::hash<std::uint64_t>()((std::uint64_t(h.generation) << 32) | h.index);
        }
    };

    static bool Upload(const Mesh& mesh, const Vertex* skinned, GpuMesh& gpu);

    std::unordered_map<const Mesh*, MeshEntry> meshes_;
    std::unordered_map<const Texture2D*, TextureEntry> textures_;
    std::unordered_map<Handle, SkinnedEntry, HandleHash> skinned_;
    std::vector<Vertex> scratch_;
    GLuint white_ = 0;
    GLuint emptyVao_ = 0;
};

}  // namespace dinosim::gl
