// Lint rules that guard the folder layout. TypeScript is parsed by Babel, which needs no type
// checker (the project's compiler has no JavaScript API for a TypeScript-aware parser).
import babelParser from "@babel/eslint-parser";
import reactHooks from "eslint-plugin-react-hooks";

// A specifier that names a testing/ folder, relative or not.
const testingFolder = "(^|/)testing(/|$)";
const noTestingImports = {
  regex: testingFolder,
  message: "Production code imports nothing from a testing/ folder.",
};

export default [
  { ignores: ["dist/**", "node_modules/**"] },
  {
    files: ["**/*.{ts,tsx}"],
    // The hooks plugin is loaded only so the code's directives about its rules name known rules;
    // none of its rules is switched on here, so those directives have nothing to report.
    plugins: { "react-hooks": reactHooks },
    linterOptions: { reportUnusedDisableDirectives: "off" },
    languageOptions: {
      parser: babelParser,
      parserOptions: {
        requireConfigFile: false,
        babelOptions: {
          babelrc: false,
          configFile: false,
          presets: ["@babel/preset-typescript"],
        },
      },
    },
  },
  {
    // Production code: test doubles and test stores live in testing/ folders and must never
    // reach the built page.
    files: ["src/**/*.{ts,tsx}"],
    ignores: ["src/**/*.test.{ts,tsx}", "src/**/testing/**"],
    rules: {
      "no-restricted-imports": [
        "error",
        {
          patterns: [noTestingImports],
        },
      ],
      "no-restricted-syntax": [
        "error",
        {
          // esquery ends a regular expression at any slash, so the slash is written as \x2F here.
          selector: String.raw`ImportExpression[source.value=/(^|\x2F)testing(\x2F|$)/]`,
          message: "Production code imports nothing from a testing/ folder.",
        },
      ],
    },
  },
  {
    // The engine runs applications without a page: no React, and no page of the front end.
    files: ["src/engine/**/*.{ts,tsx}"],
    ignores: ["src/engine/**/*.test.{ts,tsx}"],
    rules: {
      "no-restricted-imports": [
        "error",
        {
          patterns: [
            noTestingImports,
            {
              regex: "^react(-dom)?(/|$)",
              message: "The engine runs without React; hooks live beside the page that uses them.",
            },
          ],
        },
      ],
    },
  },
];
