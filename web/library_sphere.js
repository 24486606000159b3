// The sphere's draw straight to WebGL (web/sphere.cpp). Through the GL
// emulation each sphere costs some twenty WebGL calls: client state and
// pointers, the emulation's shader, and every lighting uniform again for
// each draw. Here a run of spheres shares one set-up, and each sphere costs
// its modelview (and normal) matrix and one draw, with the emulation's own
// lighting worked out the same way: ambient, diffuse and specular of light 0
// on the current material, per vertex, in eye space.
//
// It takes over only in the state the program draws in: lighting on with
// light 0 alone, no fog, clip plane, alpha test or program of the
// application's own; otherwise webDrawSphere returns 0 and sphere.cpp draws
// through the emulation. The emulation draws with its own shaders and
// attribute arrays, so before any of its draws (GLImmediate.flush) the
// sphere's set-up is taken down again and the emulation's caches of what is
// bound are cleared.
mergeInto(LibraryManager.library, {
  $WebSphere__deps: ['$GL', '$GLEmulation', '$GLImmediate'],
  $WebSphere: {
    programs: {},  // by specular (true/false): {program, locations}
    current: null, // the program of the run under way, null outside a run
    buffer: null,  // the vertex buffer bound in the run
    hooked: false, // whether the emulation's flush releases the sphere first

    // One vertex of web/sphere.cpp's tables (its SphereVertex): the position
    // x, y, z, then the unit normal, all floats.
    VERTEX_BYTES: 24,
    NORMAL_OFFSET: 12,

    // Where each term starts in what lightingTerms returns.
    TERM: {direction: 0, halfVector: 3, base: 6, diffuse: 10, specular: 13, shininess: 16},

    vertexShader: function(specular) {
      return [
        'attribute vec4 a_position;',
        'attribute vec3 a_normal;',
        'uniform mat4 u_modelView;',
        'uniform mat4 u_projection;',
        'uniform mat3 u_normalMatrix;',
        'uniform vec3 u_lightDirection;',
        'uniform vec3 u_halfVector;',
        'uniform vec4 u_base;', // emission and all the ambient light; alpha
        'uniform vec3 u_diffuse;',
        'uniform vec3 u_specular;',
        'uniform float u_shininess;',
        'varying vec4 v_color;',
        'void main() {',
        '  gl_Position = u_projection * (u_modelView * a_position);',
        '  vec3 normal = normalize(u_normalMatrix * a_normal);',
        '  float diffuse = max(dot(normal, u_lightDirection), 0.0);',
        '  vec3 colour = u_base.xyz + diffuse * u_diffuse;',
        specular ? '  float s = max(dot(normal, u_halfVector), 0.0);\n' +
                   '  if (diffuse > 0.0 && s > 0.0) colour += exp(u_shininess * log(s)) * u_specular;'
                 : '',
        '  v_color = clamp(vec4(colour, u_base.w), 0.0, 1.0);',
        '}'].join('\n');
    },

    program: function(specular) {
      var made = WebSphere.programs[specular];
      if (made !== undefined) return made;
      var compile = function(type, source) {
        var shader = GLctx.createShader(type);
        GLctx.shaderSource(shader, source);
        GLctx.compileShader(shader);
        return shader;
      };
      var program = GLctx.createProgram();
      GLctx.attachShader(program, compile(GLctx.VERTEX_SHADER, WebSphere.vertexShader(specular)));
      GLctx.attachShader(program, compile(GLctx.FRAGMENT_SHADER,
          'precision mediump float; varying vec4 v_color; void main() { gl_FragColor = v_color; }'));
      // The emulation's attribute locations, so that the arrays line up.
      GLctx.bindAttribLocation(program, GLImmediate.VERTEX, 'a_position');
      GLctx.bindAttribLocation(program, GLImmediate.NORMAL, 'a_normal');
      GLctx.linkProgram(program);
      // A browser that refuses the shader gets the emulation's drawing.
      if (!GLctx.getProgramParameter(program, GLctx.LINK_STATUS)) {
        GLctx.deleteProgram(program);
        return WebSphere.programs[specular] = null;
      }
      // What the program's uniforms hold now.
      made = {program: program, lighting: [], modelViewVersion: -1,
              projectionVersion: -1, turn: new Float32Array(9)};
      ['u_modelView', 'u_projection', 'u_normalMatrix', 'u_lightDirection', 'u_halfVector',
       'u_base', 'u_diffuse', 'u_specular', 'u_shininess'].forEach(function(name) {
        made[name] = GLctx.getUniformLocation(program, name);
      });
      WebSphere.programs[specular] = made;
      return made;
    },

    // Whether the emulation would draw the sphere with light 0 alone.
    applies: function() {
      if (GL.currProgram || !GLEmulation.lightingEnabled || GLEmulation.fogEnabled ||
          GLEmulation.alphaTestEnabled || !GLEmulation.lightEnabled[0])
        return false;
      for (var i = 1; i < GLEmulation.MAX_LIGHTS; i++)
        if (GLEmulation.lightEnabled[i]) return false;
      for (var c = 0; c < GLEmulation.MAX_CLIP_PLANES; c++)
        if (GLEmulation.clipPlaneEnabled[c]) return false;
      return true;
    },

    // The lighting terms as the emulation's shader forms them, of which only
    // what changed goes to the program: the light's direction, the half
    // vector, the base colour (emission and ambient) with the material's
    // alpha, the diffuse and specular products and the shininess, laid out
    // as TERM says.
    lightingTerms: function() {
      var E = GLEmulation, p = E.lightPosition[0];
      var length = Math.hypot(p[0], p[1], p[2], p[3]) || 1;
      var l = [p[0] / length, p[1] / length, p[2] / length];
      var h = [l[0], l[1], l[2] + 1];
      var hLength = Math.hypot(h[0], h[1], h[2]) || 1;
      var t = [], k;
      for (k = 0; k < 3; k++) t.push(l[k]);
      for (k = 0; k < 3; k++) t.push(h[k] / hLength);
      for (k = 0; k < 3; k++)
        t.push(E.materialEmission[k] + E.lightModelAmbient[k] * E.materialAmbient[k] +
               E.lightAmbient[0][k] * E.materialAmbient[k]);
      t.push(E.materialDiffuse[3]);
      for (k = 0; k < 3; k++) t.push(E.lightDiffuse[0][k] * E.materialDiffuse[k]);
      for (k = 0; k < 3; k++) t.push(E.lightSpecular[0][k] * E.materialSpecular[k]);
      t.push(E.materialShininess[0]);
      return t;
    },

    draw: function(vertexBuffer, indexBuffer, count) {
      var terms = WebSphere.lightingTerms();
      var T = WebSphere.TERM;
      var specular = terms[T.specular] !== 0 || terms[T.specular + 1] !== 0 ||
                     terms[T.specular + 2] !== 0;
      var made = WebSphere.program(specular);
      if (!made) return false;
      if (WebSphere.current !== made) {
        WebSphere.release();
        GLctx.useProgram(made.program);
        GLctx.enableVertexAttribArray(GLImmediate.VERTEX);
        GLctx.enableVertexAttribArray(GLImmediate.NORMAL);
        WebSphere.current = made;
      }
      var buffer = GL.buffers[vertexBuffer];
      if (WebSphere.buffer !== buffer) {
        GLctx.bindBuffer(GLctx.ARRAY_BUFFER, buffer);
        var bytes = WebSphere.VERTEX_BYTES;
        GLctx.vertexAttribPointer(GLImmediate.VERTEX, 3, GLctx.FLOAT, false, bytes, 0);
        GLctx.vertexAttribPointer(GLImmediate.NORMAL, 3, GLctx.FLOAT, false, bytes,
                                  WebSphere.NORMAL_OFFSET);
        GLctx.bindBuffer(GLctx.ELEMENT_ARRAY_BUFFER, GL.buffers[indexBuffer]);
        WebSphere.buffer = buffer;
      }
      var changed = false;
      for (var k = 0; k < terms.length; k++) {
        if (made.lighting[k] !== terms[k]) changed = true;
        made.lighting[k] = terms[k];
      }
      if (changed) {
        GLctx.uniform3fv(made.u_lightDirection, terms.slice(T.direction, T.direction + 3));
        GLctx.uniform3fv(made.u_halfVector, terms.slice(T.halfVector, T.halfVector + 3));
        GLctx.uniform4fv(made.u_base, terms.slice(T.base, T.base + 4));
        GLctx.uniform3fv(made.u_diffuse, terms.slice(T.diffuse, T.diffuse + 3));
        if (specular) {
          GLctx.uniform3fv(made.u_specular, terms.slice(T.specular, T.specular + 3));
          GLctx.uniform1f(made.u_shininess, terms[T.shininess]);
        }
      }
      if (made.projectionVersion !== GLImmediate.matrixVersion[1]) {
        made.projectionVersion = GLImmediate.matrixVersion[1];
        GLctx.uniformMatrix4fv(made.u_projection, false, GLImmediate.matrix[1]);
      }
      if (made.modelViewVersion !== GLImmediate.matrixVersion[0]) {
        made.modelViewVersion = GLImmediate.matrixVersion[0];
        var modelView = GLImmediate.matrix[0];
        GLctx.uniformMatrix4fv(made.u_modelView, false, modelView);
        // The normals go through the inverse transpose of the modelview's
        // turn, which the spheres of a frame share: they differ only by
        // where they are.
        var turn = made.turn, same = true;
        for (var c = 0; c < 9; c++) {
          var m = modelView[(c / 3 | 0) * 4 + c % 3];
          if (turn[c] !== m) same = false;
          turn[c] = m;
        }
        if (!same) {
          var mat4 = GLImmediate.matrixLib.mat4, inverse = mat4.create(modelView);
          mat4.inverse(inverse);
          mat4.transpose(inverse);
          GLctx.uniformMatrix3fv(made.u_normalMatrix, false, mat4.toMat3(inverse));
        }
      }
      GLctx.drawElements(GLctx.TRIANGLES, count, GLctx.UNSIGNED_SHORT, 0);
      return true;
    },

    // Hands WebGL back to the emulation as it left it.
    release: function() {
      if (!WebSphere.current) return;
      // The arrays as the emulation has them (it tracks which are on).
      [GLImmediate.VERTEX, GLImmediate.NORMAL].forEach(function(index) {
        if (!GL.enabledClientAttribIndices[index]) GLctx.disableVertexAttribArray(index);
      });
      GLctx.bindBuffer(GLctx.ARRAY_BUFFER, GL.buffers[GLctx.currentArrayBufferBinding] || null);
      GLctx.bindBuffer(GLctx.ELEMENT_ARRAY_BUFFER,
                       GL.buffers[GLctx.currentElementArrayBufferBinding] || null);
      GLctx.useProgram(null);
      GLImmediate.fixedFunctionProgram = 0;
      GLImmediate.lastRenderer = null;
      GLImmediate.lastProgram = null;
      GLImmediate.lastArrayBuffer = null;
      WebSphere.current = null;
      WebSphere.buffer = null;
    },
  },

  webDrawSphere__deps: ['$WebSphere'],
  webDrawSphere: function(vertexBuffer, indexBuffer, count) {
    if (!WebSphere.applies()) {
      WebSphere.release();
      return 0;
    }
    if (!WebSphere.hooked) {
      // Every draw of the emulation's own goes through flush.
      var flush = GLImmediate.flush;
      GLImmediate.flush = function() {
        WebSphere.release();
        return flush.apply(GLImmediate, arguments);
      };
      WebSphere.hooked = true;
    }
    return WebSphere.draw(vertexBuffer, indexBuffer, count) ? 1 : 0;
  },

  webReleaseSphere__deps: ['$WebSphere'],
  webReleaseSphere: function() {
    WebSphere.release();
  },
});
