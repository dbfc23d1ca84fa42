// synth: renders the game's sounds and music from small text scores into 16-bit PCM
// WAV files at build time. Usage: synth SCORE.txt OUT.wav
//
// A score is one statement per line; '#' at a line's start or after a space starts a
// comment.
//
//   rate 44100             sample rate (default 44100)
//   tempo 96               beats per minute (default 120)
//   beats 3                beats per bar (default 4), for bar lines and `bars`
//   bars 16                the piece lasts exactly this many bars (default: until the last
//                          note has faded)
//   loop                   the piece repeats: whatever sounds past its end (release tails,
//                          echoes) is folded back onto its start, so the loop has no gap
//                          and no click. Needs `bars`.
//   gain 0.8               master level before the soft limiter (default 0.8)
//   echo 0.3 0.35 0.2      a feedback delay on the mix: delay seconds, feedback, wet level
//   instrument NAME KEY=VALUE ...
//       wave=sine|triangle|square|saw|noise   the oscillator (default sine)
//       partials=1,0.4,0.2  levels of harmonics 1, 2, 3, … added up (sine only)
//       attack=S decay=S sustain=L release=S  the envelope: linear rise, exponential fall
//                          toward the sustain level (decay is its time constant), and an
//                          exponential release after the note's length (default
//                          0.01 0.3 0.7 0.2)
//       detune=CENTS       adds a second oscillator this far above (a chorus)
//       vibrato=HZ,CENTS   pitch wobble
//       glide=SEMITONES,S  pitch moves by SEMITONES over S seconds from the note's start
//       lowpass=HZ         a one-pole low-pass filter on the instrument
//   voice NAME INSTRUMENT LEVEL   a part played by that instrument at that level
//   NAME: TOKEN ...        notes appended to the part, one after another:
//       C5:1  F#4:0.5  Bb3  a pitch (letter, optional # or b, octave; A4 is 440 Hz) and
//                          its length in beats, kept from the previous token when left out
//       r:2                a rest
//       C4+E4+G4:3         a chord
//       |                  a bar line: the part must be at a bar boundary here
//
// Everything is deterministic (noise too): the same score gives the same file.

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;

struct Instrument {
  std::string wave = "sine";
  std::vector<double> partials{1.0};
  double attack = 0.01, decay = 0.3, sustain = 0.7, release = 0.2;
  double detune = 0, vibratoHz = 0, vibratoCents = 0, glide = 0, glideTime = 0.05, lowpass = 0;
};

struct Note {
  double start, length;  // seconds
  std::vector<double> freqs;
  const Instrument* instr;
  double level;
};

struct Voice {
  std::string instrument;
  double level = 1;
  double beat = 0;  // where the next note goes
  double lastLength = 1;
};

struct Score {
  int rate = 44100;
  double tempo = 120;
  int beatsPerBar = 4;
  int bars = 0;
  bool loop = false;
  double gain = 0.8;
  double echoDelay = 0, echoFeedback = 0, echoWet = 0;
  std::map<std::string, Instrument> instruments;
  std::map<std::string, Voice> voices;
  std::vector<Note> notes;
  double secondsPerBeat() const { return 60.0 / tempo; }
};

struct ParseError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

std::vector<double> numberList(const std::string& text) {
  std::vector<double> out;
  std::stringstream ss(text);
  std::string part;
  while (std::getline(ss, part, ',')) out.push_back(std::stod(part));
  return out;
}

void setInstrumentKey(Instrument& in, const std::string& key, const std::string& value) {
  const std::vector<double> v = key == "wave" ? std::vector<double>{} : numberList(value);
  const auto need = [&](size_t n) {
    if (v.size() != n) throw ParseError(key + " takes " + std::to_string(n) + " number(s)");
  };
  if (key == "wave") {
    if (value != "sine" && value != "triangle" && value != "square" && value != "saw" && value != "noise")
      throw ParseError("unknown wave " + value);
    in.wave = value;
  } else if (key == "partials") {
    in.partials = v;
  } else if (key == "vibrato") {
    need(2);
    in.vibratoHz = v[0];
    in.vibratoCents = v[1];
  } else if (key == "glide") {
    need(2);
    in.glide = v[0];
    in.glideTime = std::max(1e-4, v[1]);
  } else {
    need(1);
    static const std::map<std::string, double Instrument::*> kScalars = {
        {"attack", &Instrument::attack}, {"decay", &Instrument::decay},   {"sustain", &Instrument::sustain},
        {"release", &Instrument::release}, {"detune", &Instrument::detune}, {"lowpass", &Instrument::lowpass}};
    auto it = kScalars.find(key);
    if (it == kScalars.end()) throw ParseError("unknown instrument key " + key);
    in.*(it->second) = v[0];
  }
}

double pitchToFreq(const std::string& p) {
  static const std::map<char, int> kSemis = {{'C', 0}, {'D', 2}, {'E', 4}, {'F', 5}, {'G', 7}, {'A', 9}, {'B', 11}};
  if (p.empty() || !kSemis.count(p[0])) throw ParseError("bad pitch " + p);
  int semi = kSemis.at(p[0]);
  size_t i = 1;
  if (i < p.size() && (p[i] == '#' || p[i] == 'b')) semi += p[i++] == '#' ? 1 : -1;
  if (i >= p.size()) throw ParseError("pitch without octave " + p);
  const int octave = std::stoi(p.substr(i));
  const int midi = 12 * (octave + 1) + semi;
  return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

void addNotes(Score& s, Voice& v, std::istringstream& tokens) {
  const double beatsPerBar = s.beatsPerBar;
  std::string tok;
  while (tokens >> tok) {
    if (tok == "|") {
      const double r = std::fmod(v.beat, beatsPerBar);
      if (std::min(r, beatsPerBar - r) > 1e-6) throw ParseError("bar line inside a bar at beat " + std::to_string(v.beat));
      continue;
    }
    const size_t colon = tok.find(':');
    if (colon != std::string::npos) v.lastLength = std::stod(tok.substr(colon + 1));
    const std::string pitches = tok.substr(0, colon);
    if (pitches != "r") {
      Note n{v.beat * s.secondsPerBeat(), v.lastLength * s.secondsPerBeat(), {}, &s.instruments.at(v.instrument), v.level};
      std::stringstream ps(pitches);
      std::string one;
      while (std::getline(ps, one, '+')) n.freqs.push_back(pitchToFreq(one));
      s.notes.push_back(n);
    }
    v.beat += v.lastLength;
  }
}

// '#' starts a comment at a line's start or after a space; F#4 is a pitch.
std::string stripComment(const std::string& line) {
  for (size_t i = 0; i < line.size(); ++i)
    if (line[i] == '#' && (i == 0 || std::isspace(static_cast<unsigned char>(line[i - 1])))) return line.substr(0, i);
  return line;
}

void parseLine(Score& s, const std::string& rawLine) {
  const std::string line = stripComment(rawLine);
  std::istringstream in(line);
  std::string word;
  if (!(in >> word)) return;
  if (word.back() == ':') {
    auto it = s.voices.find(word.substr(0, word.size() - 1));
    if (it == s.voices.end()) throw ParseError("no voice " + word);
    addNotes(s, it->second, in);
    return;
  }
  if (word == "rate") in >> s.rate;
  else if (word == "tempo") in >> s.tempo;
  else if (word == "beats") in >> s.beatsPerBar;
  else if (word == "bars") in >> s.bars;
  else if (word == "loop") s.loop = true;
  else if (word == "gain") in >> s.gain;
  else if (word == "echo") in >> s.echoDelay >> s.echoFeedback >> s.echoWet;
  else if (word == "instrument") {
    std::string name, kv;
    in >> name;
    Instrument& instr = s.instruments[name];
    while (in >> kv) {
      const size_t eq = kv.find('=');
      if (eq == std::string::npos) throw ParseError("expected KEY=VALUE, got " + kv);
      setInstrumentKey(instr, kv.substr(0, eq), kv.substr(eq + 1));
    }
    return;
  } else if (word == "voice") {
    Voice v;
    std::string name;
    in >> name >> v.instrument >> v.level;
    if (!s.instruments.count(v.instrument)) throw ParseError("no instrument " + v.instrument);
    s.voices[name] = v;
  } else {
    throw ParseError("unknown statement " + word);
  }
  if (in.fail()) throw ParseError("missing or bad value after " + word);
}

Score parseScore(const std::string& file) {
  std::ifstream in(file);
  if (!in) throw std::runtime_error("cannot read " + file);
  Score s;
  std::string line;
  for (int n = 1; std::getline(in, line); ++n) {
    try {
      parseLine(s, line);
    } catch (const std::exception& e) {
      throw std::runtime_error(file + ":" + std::to_string(n) + ": " + e.what());
    }
  }
  if (s.loop && s.bars <= 0) throw std::runtime_error(file + ": a loop needs `bars`");
  return s;
}

double noise(uint32_t& state) {
  state = state * 1664525u + 1013904223u;
  return static_cast<double>(state >> 8) / static_cast<double>(1u << 23) - 1.0;
}

double oscillator(const Instrument& in, double phase, uint32_t& seed) {
  const double x = phase - std::floor(phase);  // 0..1
  if (in.wave == "triangle") return 1.0 - 4.0 * std::abs(x - 0.5);
  if (in.wave == "square") return x < 0.5 ? 0.8 : -0.8;
  if (in.wave == "saw") return 2.0 * x - 1.0;
  if (in.wave == "noise") return noise(seed);
  double sum = 0;
  for (size_t k = 0; k < in.partials.size(); ++k) sum += in.partials[k] * std::sin(2 * kPi * (k + 1) * x);
  return sum;
}

// The envelope at time t of a note held for `length`; reaches exactly 0 at the end of
// the release, so no note ends in a click.
double envelope(const Instrument& in, double t, double length) {
  const auto held = [&](double u) {
    if (u < in.attack) return u / in.attack;
    return in.sustain + (1 - in.sustain) * std::exp(-(u - in.attack) / std::max(1e-4, in.decay));
  };
  if (t < length) return held(t);
  const double x = t - length, span = 5 * in.release;
  if (x >= span) return 0;
  return held(length) * std::exp(-x / std::max(1e-4, in.release)) * (1 - x / span);
}

double noteSpan(const Note& n) { return n.length + 5 * n.instr->release; }

void renderNote(const Note& n, int rate, std::vector<double>& out) {
  const Instrument& in = *n.instr;
  const size_t first = static_cast<size_t>(std::lround(n.start * rate));
  const size_t count = static_cast<size_t>(noteSpan(n) * rate);
  const double lpA = in.lowpass > 0 ? 1 - std::exp(-2 * kPi * in.lowpass / rate) : 1;
  for (double f0 : n.freqs) {
    double phase = 0, phase2 = 0, lp = 0;
    uint32_t seed = 0x12345678u;
    const double gain = n.level / std::sqrt(static_cast<double>(n.freqs.size()));
    for (size_t i = 0; i < count; ++i) {
      const double t = static_cast<double>(i) / rate;
      const double cents = in.vibratoCents * std::sin(2 * kPi * in.vibratoHz * t) +
                           100 * in.glide * std::min(1.0, t / in.glideTime);
      const double f = f0 * std::pow(2.0, cents / 1200);
      phase += f / rate;
      phase2 += f * std::pow(2.0, in.detune / 1200) / rate;
      double x = oscillator(in, phase, seed);
      if (in.detune != 0) x = 0.5 * (x + oscillator(in, phase2, seed));
      lp += lpA * (x - lp);
      const size_t at = first + i;
      if (at >= out.size()) out.resize(at + 1, 0.0);
      out[at] += gain * lp * envelope(in, t, n.length);
    }
  }
}

// Folds everything past `length` back onto the start (for loops).
void fold(std::vector<double>& buf, size_t length) {
  for (size_t i = length; i < buf.size(); ++i) buf[i % length] += buf[i];
  buf.resize(length);
}

void applyEcho(const Score& s, std::vector<double>& buf) {
  const size_t d = static_cast<size_t>(s.echoDelay * s.rate);
  if (d == 0 || s.echoWet <= 0) return;
  if (!s.loop) {
    const double fb = std::clamp(s.echoFeedback, 0.01, 0.95);
    buf.resize(buf.size() + d * static_cast<size_t>(std::ceil(std::log(1e-3) / std::log(fb)) + 1), 0.0);
  }
  const size_t n = buf.size();
  std::vector<double> echo(n, 0.0);
  // Two passes round a loop, so the echo of the end is heard at the start.
  for (int pass = 0; pass < (s.loop ? 2 : 1); ++pass) {
    for (size_t i = 0; i < n; ++i) {
      if (!s.loop && i < d) continue;
      const size_t j = (i + n - d % n) % n;
      echo[i] = buf[j] + s.echoFeedback * echo[j];
    }
  }
  for (size_t i = 0; i < n; ++i) buf[i] += s.echoWet * echo[i];
}

std::vector<double> render(const Score& s) {
  std::vector<double> buf;
  for (const Note& n : s.notes) renderNote(n, s.rate, buf);
  if (s.bars > 0) {
    const auto length = static_cast<size_t>(std::lround(s.bars * s.beatsPerBar * s.secondsPerBeat() * s.rate));
    if (s.loop)
      fold(buf, length);
    else
      buf.resize(std::max(buf.size(), length), 0.0);
  }
  applyEcho(s, buf);
  for (double& x : buf) x = std::tanh(s.gain * x);
  return buf;
}

void put16(std::ostream& o, uint16_t v) { o.put(static_cast<char>(v & 0xFF)).put(static_cast<char>(v >> 8)); }
void put32(std::ostream& o, uint32_t v) {
  put16(o, static_cast<uint16_t>(v & 0xFFFF));
  put16(o, static_cast<uint16_t>(v >> 16));
}

void writeWav(const std::string& file, const std::vector<double>& samples, int rate) {
  std::ofstream o(file, std::ios::binary);
  if (!o) throw std::runtime_error("cannot write " + file);
  const auto bytes = static_cast<uint32_t>(samples.size() * 2);
  o.write("RIFF", 4);
  put32(o, 36 + bytes);
  o.write("WAVEfmt ", 8);
  put32(o, 16);
  put16(o, 1);  // PCM
  put16(o, 1);  // mono
  put32(o, static_cast<uint32_t>(rate));
  put32(o, static_cast<uint32_t>(rate * 2));
  put16(o, 2);
  put16(o, 16);
  o.write("data", 4);
  put32(o, bytes);
  for (double x : samples) put16(o, static_cast<uint16_t>(static_cast<int16_t>(std::lround(std::clamp(x, -1.0, 1.0) * 32767))));
  if (!o) throw std::runtime_error("cannot write " + file);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: synth SCORE.txt OUT.wav\n";
    return 2;
  }
  try {
    const Score s = parseScore(argv[1]);
    writeWav(argv[2], render(s), s.rate);
  } catch (const std::exception& e) {
    std::cerr << "synth: " << e.what() << "\n";
    std::remove(argv[2]);
    return 1;
  }
  return 0;
}
