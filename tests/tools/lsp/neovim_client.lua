-- Drives Neovim's own LSP client (vim.lsp) against `validator lsp`: three
-- diagnostics at their lines, one fixed by an edit, hover and completion.
-- Ends Neovim with status 0 when every expectation holds, else 1 after
-- listing what failed.

local tool = os.getenv("VALIDATOR_TOOL")
local work = os.getenv("LSP_WORK")
local failures = {}

local function expect(condition, what)
  if not condition then table.insert(failures, what) end
  return condition
end

local function finish()
  if #failures == 0 then
    io.stdout:write("neovim client: every expectation held\n")
    vim.cmd("qall!")
  else
    io.stderr:write("neovim client:\n  " .. table.concat(failures, "\n  ") .. "\n")
    vim.cmd("cquit 1")
  end
end

-- Where the first `needle` stands in the buffer: its 0-based line, its
-- UTF-16 column (the protocol's) and its byte column (the buffer's).
local function find(buffer, needle)
  for number, line in ipairs(vim.api.nvim_buf_get_lines(buffer, 0, -1, false)) do
    local at = line:find(needle, 1, true)
    if at then return number - 1, vim.str_utfindex(line, at - 1), at - 1 end
  end
  error("not in the buffer: " .. needle)
end

local function sorted_lines(buffer)
  local lines = {}
  for _, diagnostic in ipairs(vim.diagnostic.get(buffer)) do table.insert(lines, diagnostic.lnum) end
  table.sort(lines)
  return lines
end

local function request(buffer, method, line, character)
  local params = {textDocument = vim.lsp.util.make_text_document_params(buffer),
                  position = {line = line, character = character}}
  local answers = vim.lsp.buf_request_sync(buffer, method, params, 20000) or {}
  for _, answer in pairs(answers) do return answer.result end
end

local ok, err = pcall(function()
  vim.cmd("edit " .. work .. "/config.json")
  local buffer = vim.api.nvim_get_current_buf()
  local client = vim.lsp.start_client({name = "validator", cmd = {tool, "lsp"}, root_dir = work})
  expect(client ~= nil, "the client starts the server")
  vim.lsp.buf_attach_client(buffer, client)

  -- Three mistakes, at the lines of their values.
  local loud = find(buffer, '"loud"')
  local id = find(buffer, '5000')
  local office = find(buffer, '"office"')
  expect(vim.wait(30000, function() return #vim.diagnostic.get(buffer) == 3 end, 20),
         "three diagnostics arrive, not " .. #vim.diagnostic.get(buffer))
  expect(vim.deep_equal(sorted_lines(buffer), {loud, id, office}),
         "the diagnostics stand on lines " .. vim.inspect({loud, id, office}) .. ", not " ..
           vim.inspect(sorted_lines(buffer)))
  for _, diagnostic in ipairs(vim.diagnostic.get(buffer)) do
    if diagnostic.lnum == loud then
      local _, _, byte = find(buffer, '"loud"')
      expect(diagnostic.col == byte, "the log level's diagnostic starts at its value")
      expect(diagnostic.message:find("invalid enum parameter value", 1, true) == 1,
             "the reason is the message: " .. diagnostic.message)
      expect(diagnostic.code == "enum" or (diagnostic.user_data and diagnostic.user_data.lsp and
             diagnostic.user_data.lsp.code == "enum"), "the rule is the code")
    end
  end

  -- Hover over the member whose value is wrong.
  local line, column = find(buffer, '"log-level"')
  local hover = request(buffer, "textDocument/hover", line, column + 2)
  local text = hover and hover.contents and hover.contents.value or ""
  expect(text:find("allowed: error, warning, info, debug", 1, true) ~= nil,
         "hover gives the allowed values: " .. text)

  -- Completion of the value being fixed.
  line, column = find(buffer, '"loud"')
  local completion = request(buffer, "textDocument/completion", line, column + 1)
  local labels = {}
  for _, item in ipairs(completion and (completion.items or completion) or {}) do
    table.insert(labels, item.label)
  end
  expect(vim.deep_equal(labels, {"error", "warning", "info", "debug"}),
         "completion offers the enum's values: " .. vim.inspect(labels))

  -- Fix one mistake through an edit: two are left.
  local _, _, byte = find(buffer, 'loud')
  vim.api.nvim_buf_set_text(buffer, line, byte, line, byte + 4, {"info"})
  expect(vim.wait(30000, function() return #vim.diagnostic.get(buffer) == 2 end, 20),
         "two diagnostics after the fix, not " .. #vim.diagnostic.get(buffer))
  expect(vim.deep_equal(sorted_lines(buffer), {id, office}), "the fixed line has none left")

  vim.lsp.stop_client(client)
end)
expect(ok, "the script ran: " .. tostring(err))
finish()
