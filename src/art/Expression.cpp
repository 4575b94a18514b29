#include "art/Expression.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace art {

namespace {

class Parser {
public:
    Parser(std::string_view text, const Expression::Lookup& lookup)
        : _text(text)
        , _lookup(lookup)
    {
    }

    std::optional<double> Run(std::string& error)
    {
        double value = Sum();
        Skip();
        if (_error.empty() && _pos < _text.size())
            Fail("unexpected '" + std::string(1, _text[_pos]) + "'");
        if (!_error.empty()) {
            error = _error;
            return std::nullopt;
        }
        return value;
    }

private:
    void Fail(std::string message)
    {
        if (_error.empty())
            _error = std::move(message) + " at column " + std::to_string(_pos + 1) + " of \"" + std::string(_text) + "\"";
    }

    void Skip()
    {
        while (_pos < _text.size() && std::isspace(static_cast<unsigned char>(_text[_pos])))
            ++_pos;
    }

    bool Eat(char c)
    {
        Skip();
        if (_pos < _text.size() && _text[_pos] == c) {
            ++_pos;
            return true;
        }
        return false;
    }

    double Sum()
    {
        double value = Product();
        while (_error.empty()) {
            if (Eat('+'))
                value += Product();
            else if (Eat('-'))
                value -= Product();
            else
                break;
        }
        return value;
    }

    double Product()
    {
        double value = Unary();
        while (_error.empty()) {
            if (Eat('*')) {
                value *= Unary();
            } else if (Eat('/')) {
                double const d = Unary();
                if (d == 0.0) {
                    Fail("division by zero");
                    return 0;
                }
                value /= d;
            } else if (Eat('%')) {
                double const d = Unary();
                value = d != 0.0 ? std::fmod(value, d) : 0.0;
            } else {
                break;
            }
        }
        return value;
    }

    double Unary()
    {
        if (Eat('-'))
            return -Unary();
        if (Eat('+'))
            return Unary();
        double const base = Primary();
        if (Eat('^'))
            return std::pow(base, Unary());
        return base;
    }

    double Primary()
    {
        Skip();
        if (_pos >= _text.size()) {
            Fail("missing value");
            return 0;
        }
        char const c = _text[_pos];
        if (c == '(') {
            ++_pos;
            double const v = Sum();
            if (!Eat(')'))
                Fail("missing ')'");
            return v;
        }
        if (std::isdigit(static_cast<unsigned char>(c)) || c == '.') {
            std::string const rest(_text.substr(_pos));
            char* end = nullptr;
            double const v = std::strtod(rest.c_str(), &end);
            _pos += static_cast<size_t>(end - rest.c_str());
            return v;
        }
        if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
            size_t const start = _pos;
            while (_pos < _text.size() && (std::isalnum(static_cast<unsigned char>(_text[_pos])) || _text[_pos] == '_'))
                ++_pos;
            std::string const name(_text.substr(start, _pos - start));
            if (Eat('('))
                return Call(name);
            if (name == "pi")
                return 3.14159265358979323846;
            if (auto v = _lookup ? _lookup(name) : std::nullopt)
                return *v;
            _pos = start;
            Fail("unknown name '" + name + "'");
            return 0;
        }
        Fail("unexpected '" + std::string(1, c) + "'");
        return 0;
    }

    double Call(const std::string& name)
    {
        std::vector<double> args;
        if (!Eat(')')) {
            do
                args.push_back(Sum());
            while (_error.empty() && Eat(','));
            if (!Eat(')'))
                Fail("missing ')' after the arguments of " + name);
        }
        if (!_error.empty())
            return 0;
        auto need = [&](size_t n) {
            if (args.size() != n)
                Fail(name + " takes " + std::to_string(n) + " argument(s)");
            return args.size() == n;
        };
        if (name == "sin" && need(1))
            return std::sin(args[0]);
        if (name == "cos" && need(1))
            return std::cos(args[0]);
        if (name == "tan" && need(1))
            return std::tan(args[0]);
        if (name == "abs" && need(1))
            return std::fabs(args[0]);
        if (name == "sqrt" && need(1))
            return std::sqrt(std::max(0.0, args[0]));
        if (name == "floor" && need(1))
            return std::floor(args[0]);
        if (name == "ceil" && need(1))
            return std::ceil(args[0]);
        if (name == "round" && need(1))
            return std::round(args[0]);
        if (name == "min" && need(2))
            return std::min(args[0], args[1]);
        if (name == "max" && need(2))
            return std::max(args[0], args[1]);
        if (name == "pow" && need(2))
            return std::pow(args[0], args[1]);
        if (name == "clamp" && need(3))
            return std::clamp(args[0], std::min(args[1], args[2]), std::max(args[1], args[2]));
        if (name == "lerp" && need(3))
            return args[0] + (args[1] - args[0]) * args[2];
        if (name == "smoothstep" && need(3)) {
            double const span = args[1] - args[0];
            double const x = span != 0.0 ? std::clamp((args[2] - args[0]) / span, 0.0, 1.0) : 1.0;
            return x * x * (3 - 2 * x);
        }
        if (name == "ease" && need(1)) {
            // Out-back: overshoots a little then settles, for pops and growth.
            double const x = std::clamp(args[0], 0.0, 1.0) - 1.0;
            return 1.0 + x * x * (2.70158 * x + 1.70158);
        }
        if (name == "pulse" && need(1)) {
            // 0 -> 1 -> 0 over 0..1, smooth at both ends.
            double const x = std::clamp(args[0], 0.0, 1.0);
            return std::sin(x * 3.14159265358979323846);
        }
        if (_error.empty())
            Fail("unknown function '" + name + "'");
        return 0;
    }

    std::string_view _text;
    const Expression::Lookup& _lookup;
    size_t _pos = 0;
    std::string _error;
};

} // namespace

std::optional<double> Expression::Evaluate(std::string_view text, const Lookup& lookup, std::string& error)
{
    Parser parser(text, lookup);
    return parser.Run(error);
}

} // namespace art
