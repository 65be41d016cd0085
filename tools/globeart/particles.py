"""A looping particle emitter object for the globe's effects templates (make_rebellion.py, make_nuke.py)."""


def vec(*xs):
    return [round(x, 4) for x in xs]


def emitter(prefix, name, y, shader, rate, lifetime, speed, size, cone, start, end, most):
    return {
        "name": name,
        "position": vec(0, y, 0),
        "components": [{
            "type": "engine.ParticleSystem",
            "materials": [{"name": prefix + name, "shader": shader}],
            "looping": True,
            "emissionRate": rate,
            "startLifetime": lifetime,
            "startSpeed": speed,
            "startSize": size,
            "coneAngle": cone,
            "gravity": vec(0, 0, 0),
            "startColor": start,
            "endColor": end,
            "maxParticles": most,
        }],
    }
